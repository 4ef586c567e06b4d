/*
 * Builds the About dialog as one centred column. The column holds the logo picture read from the
 * program folder, the product name in bold, the version taken from the application's version
 * string, and an OK button that accepts the dialog.
 */
#include "shell/TAboutBox.h"

#include "shell/ShellText.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

TAboutBox::TAboutBox(const QString& programFolder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(windowText("TAboutBox", QStringLiteral("Caption"), "About"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    // A missing or unreadable TOLVANELOGO.JPG gives a null pixmap, so the label stays empty and
    // the box still opens.
    picture->setPixmap(QPixmap(QDir(programFolder).filePath(QStringLiteral("TOLVANELOGO.JPG"))));
    auto* product = new QLabel(QStringLiteral("Tolvane"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    // If no application version was set, the label reads just "Version ".
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("Version"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addWidget(product, 0, Qt::AlignCenter);
    layout->addWidget(version, 0, Qt::AlignCenter);
    layout->addWidget(buttons);
}
