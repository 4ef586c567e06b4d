// A picture bound to a graphic or blob field (TDBImage): shows the stored image scaled into its frame;
// loadFromFile() stores a picture file's bytes into the field under the usual Edit/autoEdit rule.
#pragma once

#include "platform/ui/FieldLink.h"

#include <QImage>
#include <QLabel>

namespace ui {

// A stored picture's bytes as an image, in any format Qt's image readers know (JPEG, BMP, PNG, TIFF...);
// a null image when they are empty or no reader can decode them.
QImage decodePicture(const QByteArray &bytes);

class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { m_link->bind(source, fieldName); }
    FieldLink *link() const { return m_link; }
    // False when the field may not be written now or the file is not a picture.
    bool loadFromFile(const QString &path);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void showScaled();

    FieldLink *m_link;
    QPixmap m_picture;
};

} // namespace ui
