// A picture bound to a graphic or blob field (TDBImage): shows the stored image scaled into its frame
// (a stored value that does not decode shows empty); loadFromFile() decodes a picture file and stores it
// again in the format asked for, under the usual Edit/autoEdit rule; a double click says so, in any state.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QImage>
#include <QLabel>

namespace ui {

class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    // Decodes the file and stores the picture as `format` ("JPEG", "BMP"). False when the field may not
    // be written now, or the file cannot be read or is no picture this program decodes (said through the
    // exception handler); the stored picture then stays as it was.
    bool loadFromFile(const QString &path, const char *format = "JPEG");
    // Empties the field, under the same rule; false when it may not be written now.
    bool clearPicture();
    bool hasPicture() const { return !m_image.isNull(); }
    // The picture as stored, full size; null without one.
    const QImage &image() const { return m_image; }

    // A picture's bytes decoded, in any format Qt's image readers know (JPEG, BMP, PNG, TIFF...), within
    // the readers' allocation limit; null when they are empty or do not decode.
    static QImage decode(const QByteArray &bytes);
    // The picture encoded as `format`; empty when the format has no writer here.
    static QByteArray encode(const QImage &image, const char *format);

Q_SIGNALS:
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void reload();
    void showScaled();

    FieldLink *m_link;
    QImage m_image;
};

} // namespace ui
