#include "platform/ui/DBImage.h"

#include "platform/db/Field.h"
#include "platform/ui/ExceptionHandler.h"

#include <QFile>
#include <QImage>

namespace ui {

DBImage::DBImage(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(64, 64);
    connect(m_link, &FieldLink::dataChanged, this, &DBImage::reload);
}

QImage decodePicture(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

void DBImage::reload()
{
    const db::Field *field = m_link->field();
    m_picture = QPixmap::fromImage(field && !field->isNull() ? decodePicture(field->asBytes()) : QImage());
    showScaled();
}

void DBImage::showScaled()
{
    if (m_picture.isNull())
        clear();
    else
        setPixmap(m_picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

bool DBImage::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull() || !m_link->edit())
        return false;
    return guarded(this, [&] { m_link->field()->setBytes(bytes); });
}

} // namespace ui
