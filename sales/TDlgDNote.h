// The delivery-note print dialog (DlgDNote): the notes of a number range in the chosen format,
// templates <C|S|E>DN_P.RTM, DN_L.RTM and UserDN.RTM, on A4; each note on a new page with its own page
// numbers and a total quantity; the designer behind the delivery-note window's Edit right (14100).
#pragma once

#include "documents/print/DocumentPrintDialog.h"
#include "documents/print/PartyTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/DataSetPipeline.h"

class TDlgDNote : public documents::DocumentPrintDialog
{
    Q_OBJECT
public:
    static constexpr double ownerFunction = 14100;
    explicit TDlgDNote(const reports::ReportContext &context, QWidget *parent = nullptr);
    ~TDlgDNote() override;

    db::Query quDN{QStringLiteral("quDN")};
    db::DataSource dsDN{&quDN};
    db::Table taDNItem{QStringLiteral("taDNItem")};
    db::DataSource dsDNItem{&taDNItem};
    // The customer and the ship-to customer of the note, with their pipelines.
    documents::PartyTables parties{{documents::clientParty, documents::shipToParty}};
    db::Table &taClient = parties.table(0);
    db::Table &taShipTo = parties.table(1);
    db::Table taStaff{QStringLiteral("taStaff")};
    db::Table taStock{QStringLiteral("taStock")};

    report::DataSetPipeline ppBDEPipelineDN{QStringLiteral("ppBDEPipelineDN"), quDN};
    report::DataSetPipeline ppBDEPipelineDNItem{QStringLiteral("ppBDEPipelineDNItem"), taDNItem};
    report::DataSetPipeline ppBDEPipelineStaff{QStringLiteral("ppBDEPipelineStaff"), taStaff};
    report::DataSetPipeline ppBDEPipelineStock{QStringLiteral("ppBDEPipelineStock"), taStock};
    report::DataSetPipeline ppBDEPipelineCompany;

protected:
    QString templateName(const QString &languageText) const override;
    void openData() override;
    void closeData() override;

private:
    void buildReport();
};
