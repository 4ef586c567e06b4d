// The status window of the table check (fmStatus, "Verify & Rebuild Status"): the statistics of the
// table in work, a pie gauge per verify phase (header, index, data, the secondary index in work,
// integrity) and the rebuild line with its gauge. Shown beside the check window while a run is under
// way; it has no close button of its own.
#pragma once

#include <QDialog>

class PieGauge;
class QGroupBox;
class QLabel;

class TfmStatus final : public QDialog {
    Q_OBJECT
public:
    explicit TfmStatus(QWidget* owner = nullptr);

    QLabel* LabelRecords;
    QLabel* LabelFields;
    QLabel* LabelRecordSize;
    QLabel* LabelPassword;
    QLabel* LabelAuxPasswords;
    QLabel* LabelTable;
    QLabel* LabelOf;
    QLabel* ValueRecords;
    QLabel* ValueFields;
    QLabel* ValueRecordSize;
    QLabel* ValuePassword;
    QLabel* ValueAuxPasswords;
    QLabel* ValueTable;
    QLabel* ValueTableCount;
    QLabel* LabelStatus;

    QGroupBox* GroupBoxVerify;
    QLabel* LabelHeader;
    QLabel* LabelIndex;
    QLabel* LabelData;
    QLabel* LabelIntegrity;
    QLabel* LabelSecondary;
    QLabel* LabelSecHeader;
    QLabel* LabelSecIndex;
    QLabel* LabelSecData;
    QLabel* ValueSecondary;   // "n of m"
    PieGauge* GaugeHeader;
    PieGauge* GaugeIndex;
    PieGauge* GaugeData;
    PieGauge* GaugeSecHeader;
    PieGauge* GaugeSecIndex;
    PieGauge* GaugeSecData;
    PieGauge* GaugeIntegrity;

    QGroupBox* GroupBoxRebuild;
    QLabel* LabelRebuild;
    PieGauge* GaugeRebuild;

    // The caption of the active group red, the other black.
    void setActiveGroup(bool rebuilding);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslate();
};
