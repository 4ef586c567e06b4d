// The record navigator (TDBNavigator): First, Prior, Next and Last over a data source, enabled as
// the dataset's position allows, plus any buttons a window adds (save and restore a bookmark, say).
// Moving posts a changed record first, as all navigation does; errors go to the exception handler.
#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

namespace db {
class DataSource;
}

namespace ui {

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QToolButton *addButton(const QString &objectName, const QString &text, const QString &hint,
                           std::function<void()> command);

    QToolButton *nbFirst;
    QToolButton *nbPrior;
    QToolButton *nbNext;
    QToolButton *nbLast;

private:
    void updateButtons();

    QHBoxLayout *m_layout;
    db::DataSource *m_source = nullptr;
    QMetaObject::Connection m_connections[2];
};

} // namespace ui
