#include "admin/UtilityWidgets.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace utility_widgets {

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* dateRow(QLabel* label, QDateEdit* picker)
{
    label->setBuddy(picker);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(picker);
    row->addStretch();
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void percentBar(QProgressBar* bar)
{
    bar->setRange(0, 100);
    bar->setValue(0);
}

}  // namespace utility_widgets
