/*
 * Shows the bound field's picture and writes new ones into it. Each change the field link signals
 * decodes the field's bytes into m_image, the full-size picture, and every resize scales a fresh
 * copy into the frame. loadFromFile and clearPicture run inside guarded() and throw on the first
 * failure, so the field is written only after every check before it has passed. decode and encode
 * are static and work on in-memory buffers, not files.
 */
#include "platform/ui/DBImage.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/ui/ExceptionHandler.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>

#include <stdexcept>

namespace ui {

DBImage::DBImage(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(64, 64);
    connect(m_link, &FieldLink::dataChanged, this, &DBImage::reload);
}

QImage DBImage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader checks the size the header claims against QImageReader's allocation limit before it
    // allocates, so a damaged or hostile picture is refused rather than taking the memory.
    QImageReader reader(&buffer);
    // A buffer has no file name to take a format from, so the format is read from the bytes
    // themselves.
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QByteArray DBImage::encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes;
}

void DBImage::reload()
{
    const db::Field *field = m_link->field();
    // A missing field and a null field both give a null image, which showScaled turns into an
    // empty label.
    m_image = field && !field->isNull() ? decode(field->asBytes()) : QImage();
    showScaled();
}

void DBImage::showScaled()
{
    if (m_image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(
            m_image.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so contentsRect() already has the new size when the picture is
    // scaled.
    QLabel::resizeEvent(event);
    showScaled();
}

void DBImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    // Emitted after the base handling, whatever the field's or dataset's state.
    Q_EMIT doubleClicked();
}

bool DBImage::loadFromFile(const QString &path, const char *format)
{
    return guarded(this, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1").arg(path).toStdString());
        const QImage image = decode(file.readAll());
        if (image.isNull())
            throw std::runtime_error(QStringLiteral("%1 is not a picture that can be read").arg(path).toStdString());
        const QByteArray stored = encode(image, format);
        if (stored.isEmpty())
            throw std::runtime_error(QStringLiteral("Cannot store the picture as %1").arg(QLatin1String(format)).toStdString());
        // Edit is asked for only after the file decoded and re-encoded, so a bad file or format
        // never puts the record into edit state; a refused edit ends the call through db::Abort.
        if (!m_link->edit())
            throw db::Abort();
        m_link->field()->setBytes(stored);
    });
}

bool DBImage::clearPicture()
{
    return guarded(this, [&] {
        if (!m_link->edit())
            throw db::Abort();
        m_link->field()->clear();
    });
}

} // namespace ui
