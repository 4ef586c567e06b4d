/*
 * Builds the status window shown during a table check and lets its owner drive it. Public labels
 * and pie gauges are written by the check window, and setActiveGroup marks which group is in work
 * by its caption colour. The statistics sit at the top, then the verify group with one gauge per
 * phase, then the rebuild group. Escape and close requests from the window system are swallowed,
 * so only a close from code hides it. Captions come from the translator and are read again on each
 * language change.
 */
#include "admin/TfmStatus.h"

#include "admin/PieGauge.h"
#include "platform/lang/Translator.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The new label is a child of `parent`, so Qt deletes it with its parent and no one else must free
// it.
QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

PieGauge* gauge(QWidget* parent, const char* name)
{
    auto* g = new PieGauge(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

// Only the title is coloured, through a style-sheet selector. Each call replaces the box's whole
// style sheet, so any other style set on it is dropped.
void setCaptionColor(QGroupBox* box, const QColor& color)
{
    box->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(color.name()));
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar with no close, minimise or
// maximise buttons. All the initialiser-list widgets are children of the window itself.
TfmStatus::TfmStatus(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LabelRecords(label(this, "LabelRecords")), LabelFields(label(this, "LabelFields")),
      LabelRecordSize(label(this, "LabelRecordSize")), LabelPassword(label(this, "LabelPassword")),
      LabelAuxPasswords(label(this, "LabelAuxPasswords")), LabelTable(label(this, "LabelTable")),
      LabelOf(label(this, "LabelOf")), ValueRecords(label(this, "ValueRecords")), ValueFields(label(this, "ValueFields")),
      ValueRecordSize(label(this, "ValueRecordSize")), ValuePassword(label(this, "ValuePassword")),
      ValueAuxPasswords(label(this, "ValueAuxPasswords")), ValueTable(label(this, "ValueTable")),
      ValueTableCount(label(this, "ValueTableCount")), LabelStatus(label(this, "LabelStatus")),
      GroupBoxVerify(new QGroupBox(this)), GroupBoxRebuild(new QGroupBox(this))
{
    setObjectName(QStringLiteral("fmStatus"));
    setCursor(Qt::WaitCursor);
    GroupBoxVerify->setObjectName(QStringLiteral("GroupBoxVerify"));
    GroupBoxRebuild->setObjectName(QStringLiteral("GroupBoxRebuild"));
    // These labels and gauges belong inside GroupBoxVerify, which must exist first, so they are
    // made here rather than in the initialiser list.
    LabelHeader = label(GroupBoxVerify, "LabelHeader");
    LabelIndex = label(GroupBoxVerify, "LabelIndex");
    LabelData = label(GroupBoxVerify, "LabelData");
    LabelIntegrity = label(GroupBoxVerify, "LabelIntegrity");
    LabelSecondary = label(GroupBoxVerify, "LabelSecondary");
    LabelSecHeader = label(GroupBoxVerify, "LabelSecHeader");
    LabelSecIndex = label(GroupBoxVerify, "LabelSecIndex");
    LabelSecData = label(GroupBoxVerify, "LabelSecData");
    ValueSecondary = label(GroupBoxVerify, "ValueSecondary");
    GaugeHeader = gauge(GroupBoxVerify, "GaugeHeader");
    GaugeIndex = gauge(GroupBoxVerify, "GaugeIndex");
    GaugeData = gauge(GroupBoxVerify, "GaugeData");
    GaugeSecHeader = gauge(GroupBoxVerify, "GaugeSecHeader");
    GaugeSecIndex = gauge(GroupBoxVerify, "GaugeSecIndex");
    GaugeSecData = gauge(GroupBoxVerify, "GaugeSecData");
    GaugeIntegrity = gauge(GroupBoxVerify, "GaugeIntegrity");
    LabelRebuild = label(GroupBoxRebuild, "LabelRebuild");
    // The minimum widths keep the fixed-size window from shrinking and regrowing as shorter or
    // longer texts are written during a run, up to those widths.
    LabelRebuild->setMinimumWidth(260);
    GaugeRebuild = gauge(GroupBoxRebuild, "GaugeRebuild");
    LabelStatus->setMinimumWidth(320);

    auto* stats = new QGridLayout;
    // There are five caption/value pairs, so the loop leaves `row` at 5. The table line goes into
    // row 5 and LabelStatus into row 6, each spanning both columns.
    const std::pair<QLabel*, QLabel*> rows[] = {{LabelRecords, ValueRecords},       {LabelFields, ValueFields},
                                                {LabelRecordSize, ValueRecordSize}, {LabelPassword, ValuePassword},
                                                {LabelAuxPasswords, ValueAuxPasswords}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        stats->addWidget(caption, row, 0);
        stats->addWidget(value, row, 1);
        ++row;
    }
    auto* tableLine = new QHBoxLayout;
    // The table line reads as caption, table name, the "of" caption, then the table count.
    for (QWidget* w : {static_cast<QWidget*>(LabelTable), static_cast<QWidget*>(ValueTable), static_cast<QWidget*>(LabelOf),
                       static_cast<QWidget*>(ValueTableCount)})
        tableLine->addWidget(w);
    tableLine->addStretch();
    stats->addLayout(tableLine, row++, 0, 1, 2);
    stats->addWidget(LabelStatus, row, 0, 1, 2);

    // The left pair of columns holds header, index, data and integrity in rows 0 to 3. The right
    // pair holds the secondary line in row 0 and its three gauges in rows 1 to 3.
    auto* verify = new QGridLayout(GroupBoxVerify);
    verify->addWidget(LabelHeader, 0, 0);
    verify->addWidget(GaugeHeader, 0, 1);
    verify->addWidget(LabelIndex, 1, 0);
    verify->addWidget(GaugeIndex, 1, 1);
    verify->addWidget(LabelData, 2, 0);
    verify->addWidget(GaugeData, 2, 1);
    auto* secondaryLine = new QHBoxLayout;
    secondaryLine->addWidget(LabelSecondary);
    secondaryLine->addWidget(ValueSecondary);
    secondaryLine->addStretch();
    verify->addLayout(secondaryLine, 0, 2, 1, 2);
    verify->addWidget(LabelSecHeader, 1, 2);
    verify->addWidget(GaugeSecHeader, 1, 3);
    verify->addWidget(LabelSecIndex, 2, 2);
    verify->addWidget(GaugeSecIndex, 2, 3);
    verify->addWidget(LabelSecData, 3, 2);
    verify->addWidget(GaugeSecData, 3, 3);
    verify->addWidget(LabelIntegrity, 3, 0);
    verify->addWidget(GaugeIntegrity, 3, 1);

    auto* rebuild = new QHBoxLayout(GroupBoxRebuild);
    rebuild->addWidget(LabelRebuild, 1);
    rebuild->addWidget(GaugeRebuild);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(stats);
    layout->addWidget(GroupBoxVerify);
    layout->addWidget(GroupBoxRebuild);
    // SetFixedSize ties the window's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A new window starts with verify as the active phase.
    setActiveGroup(false);
    retranslate();
}

// false makes the verify caption red and the rebuild caption black, and true the reverse.
void TfmStatus::setActiveGroup(bool rebuilding)
{
    setCaptionColor(GroupBoxVerify, rebuilding ? Qt::black : Qt::red);
    setCaptionColor(GroupBoxRebuild, rebuilding ? Qt::red : Qt::black);
}

// Without this, QDialog's own Escape handling would call reject() and hide the window mid-run.
void TfmStatus::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();   // closed by the check window only
        return;
    }
    QDialog::keyPressEvent(event);
}

// Window-system requests such as Alt+F4 arrive as spontaneous events. A close() from code does
// not, and it goes through.
void TfmStatus::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous()) {
        event->ignore();   // hidden by the check window when its run ends
        return;
    }
    QDialog::closeEvent(event);
}

void TfmStatus::changeEvent(QEvent* event)
{
    // The base handler is still called after the texts are reloaded.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmStatus::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmStatus", "Caption")));
    LabelRecords->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelRecords.Caption")));
    LabelFields->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelFields.Caption")));
    LabelRecordSize->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelRecordSize.Caption")));
    LabelPassword->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelPassword.Caption")));
    LabelAuxPasswords->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelAuxPasswords.Caption")));
    LabelTable->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelTable.Caption")));
    LabelOf->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelOf.Caption")));
    GroupBoxVerify->setTitle(lang::text(LANG_KEY_IN("TfmStatus", "GroupBoxVerify.Caption")));
    GroupBoxRebuild->setTitle(lang::text(LANG_KEY_IN("TfmStatus", "GroupBoxRebuild.Caption")));
    LabelHeader->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelHeader.Caption")));
    LabelIndex->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelIndex.Caption")));
    LabelData->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelData.Caption")));
    LabelIntegrity->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelIntegrity.Caption")));
    LabelSecondary->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelSecondary.Caption")));
    // The secondary phase labels reuse the primary keys, so both columns show the same words.
    LabelSecHeader->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelHeader.Caption")));
    LabelSecIndex->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelIndex.Caption")));
    LabelSecData->setText(lang::text(LANG_KEY_IN("TfmStatus", "LabelData.Caption")));
}
