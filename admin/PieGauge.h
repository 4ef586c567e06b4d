// A small round gauge: the part done as a filled slice of a circle, the percentage written beside it.
// The status window of the table check shows one per phase.
#pragma once

#include <QWidget>

class PieGauge final : public QWidget {
    Q_OBJECT
public:
    explicit PieGauge(QWidget* parent = nullptr);

    int progress() const { return progress_; }
    void setProgress(int percent);   // held to 0..100

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};
