/*
 * A dialog lists each legacy print format with its caption and file name, and opens the report
 * designer on the selected one. retranslate rebuilds the list at construction and on each language
 * change, keeping the selected row. The Design button and activating a list item both reach
 * BitBtnDesignClick through ui::guarded. That method builds the format's built-in layout, overlays
 * a found template and attaches empty in-memory pipelines, so the designer can preview without any
 * documents.
 */
#include "quillon/TfmQuillon.h"

#include "platform/lang/Translator.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignerGate.h"
#include "platform/report/designer/LegacyFormats.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmQuillon::TfmQuillon(QString languageText, QString dataFolder, QString programFolder, QWidget *parent)
    : QDialog(parent), ListFormats(new QListWidget(this)), BitBtnDesign(new QPushButton(this)),
      BitBtnClose(new QPushButton(this)), m_languageText(std::move(languageText)),
      m_dataFolder(std::move(dataFolder)), m_programFolder(std::move(programFolder)), LabelFormats(new QLabel(this))
{
    setObjectName(QStringLiteral("fmQuillon"));
    ListFormats->setObjectName(QStringLiteral("ListFormats"));
    BitBtnDesign->setObjectName(QStringLiteral("BitBtnDesign"));
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    LabelFormats->setObjectName(QStringLiteral("LabelFormats"));
    // With the list as buddy, the label's mnemonic moves focus to the list.
    LabelFormats->setBuddy(ListFormats);
    // As default button, Design is triggered by Enter.
    BitBtnDesign->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnDesign);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelFormats);
    layout->addWidget(ListFormats, 1);
    layout->addLayout(buttons);

    // The button and an activated list item run the same handler, both wrapped by ui::guarded with
    // this dialog as parent.
    connect(BitBtnDesign, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { BitBtnDesignClick(); }); });
    connect(ListFormats, &QListWidget::itemActivated, this,
            [this] { ui::guarded(this, [this] { BitBtnDesignClick(); }); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
    // Selects the first format after the first fill so Design works at once; on an empty list no
    // row is selected.
    ListFormats->setCurrentRow(0);
    resize(480, 320);
}

QStringList TfmQuillon::fileNames() const
{
    QStringList names;
    // Order follows report::legacyFormats(), which retranslate and BitBtnDesignClick index by the
    // same row.
    for (const report::LegacyFormat &format : report::legacyFormats())
        names << report::legacyFileName(m_languageText, format);
    return names;
}

void TfmQuillon::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmQuillon", "Caption")));
    LabelFormats->setText(lang::text(LANG_KEY_IN("TfmQuillon", "LabelFormats.Caption")));
    BitBtnDesign->setText(lang::text(LANG_KEY_IN("TfmQuillon", "BitBtnDesign.Caption")));
    BitBtnClose->setText(lang::text(LANG_KEY_IN("TfmQuillon", "BitBtnClose.Caption")));
    // Saved before clear(), which drops the selection, and restored after the refill; -1 stays
    // unselected.
    const int row = ListFormats->currentRow();
    ListFormats->clear();
    const QStringList names = fileNames();
    for (size_t i = 0; i < report::legacyFormats().size(); ++i)
        ListFormats->addItem(QStringLiteral("%1 (%2)").arg(lang::text(report::legacyFormats()[i].caption), names[int(i)]));
    ListFormats->setCurrentRow(row);
}

void TfmQuillon::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmQuillon::BitBtnDesignClick()
{
    const int row = ListFormats->currentRow();
    // Returns quietly when no row is selected (-1) or the row is out of range.
    if (row < 0 || row >= int(report::legacyFormats().size()))
        return;
    const report::LegacyFormat &format = report::legacyFormats()[row];
    const QString fileName = report::legacyFileName(m_languageText, format);

    report::Report layout;
    // Assigns only the Layout base of the Report, leaving the rest of the Report
    // default-constructed.
    static_cast<report::Layout &>(layout) = report::legacyLayout(format);
    layout.keepAsBuiltIn();
    QString error;
    // Only a Refused load warns; any other TemplateLoad result goes on silently with the built-in
    // layout as it stands.
    if (layout.loadTemplate(report::findTemplate(fileName, m_dataFolder, m_programFolder), &error) ==
        report::TemplateLoad::Refused)
        ui::messages().warning(LANG_KEY_IN("ReportDesigner", "TemplateNotLoaded"), error);

    // Quillon has no documents of its own: the preview shows the layout over empty pipelines.
    const std::vector<report::PipelineFields> fields = report::legacyFields(format.document);
    // The vector owns the pipelines and keeps them alive in this scope through the designer call.
    std::vector<std::unique_ptr<report::MemoryPipeline>> pipelines;
    for (const report::PipelineFields &pipeline : fields) {
        pipelines.push_back(std::make_unique<report::MemoryPipeline>(pipeline.pipeline, pipeline.fields));
        layout.addPipeline(*pipelines.back());
    }
    // Makes the second pipeline a detail of the first and keeps it shown when empty; this requires
    // legacyFields to give at least two pipelines.
    pipelines[1]->master = pipelines[0].get();
    pipelines[1]->skipWhenNoRecords = false;

    report::showReportDesigner(layout, {fileName, m_dataFolder, fields, {}, {}, m_programFolder}, this);
}
