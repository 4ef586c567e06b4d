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

void DBImage::reload()
{
    const db::Field *field = m_link->field();
    QImage image;
    if (field && !field->isNull())
        image.loadFromData(field->asBytes());
    m_picture = QPixmap::fromImage(image);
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
