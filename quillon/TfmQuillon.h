// Quillon's window: the older invoice and vendor-invoice print formats of the given language (their
// ".Qr2" file names), and the designer opened on the chosen one. The designer saves the format into
// the data folder's Templates, where the older print dialogs look first.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfmQuillon : public QDialog
{
    Q_OBJECT
public:
    // `languageText` is the language tag Quillon was started with ("English", "BIG5" or "GB").
    TfmQuillon(QString languageText, QString dataFolder, QString programFolder, QWidget *parent = nullptr);

    QListWidget *ListFormats;
    QPushButton *BitBtnDesign;
    QPushButton *BitBtnClose;

    // The file names listed, in order.
    QStringList fileNames() const;
    // Opens the designer on the chosen format.
    void BitBtnDesignClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_languageText;
    QString m_dataFolder;
    QString m_programFolder;
    QLabel *LabelFormats;
};
