/*
 * Keeps window geometry in one INI file, keyed by each window's object name. An application-wide
 * event filter restores a qualifying window's geometry at its first Show and stores it at every
 * Hide. remembersPlaceOf decides which widgets qualify, and restoreWindowPlace and saveWindowPlace
 * do the reading and writing, so they can also be called on their own. A dynamic property on each
 * window marks that its first restore has been done.
 */
#include "platform/ui/WindowPlaces.h"

#include "platform/sys/ProgramPlaces.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace ui {

namespace {

// Set on a window once its stored geometry has been applied, so later Show events leave it alone.
constexpr char restoredProperty[] = "tolvaneWindowPlaceRestored";

QSettings placesFile()
{
    // A fresh QSettings object on each call, over windows.ini in sys::windowStateFolder.
    return QSettings(QDir(sys::windowStateFolder()).filePath(QStringLiteral("windows.ini")), QSettings::IniFormat);
}

QString keyOf(const QWidget& window)
{
    // For a window named "TfmClient" the key is "TfmClient/geometry", that is, key geometry in
    // group TfmClient of the INI file.
    return window.objectName() + QStringLiteral("/geometry");
}

} // namespace

bool remembersPlaceOf(const QWidget& window)
{
    // An unnamed window is skipped, because keyOf would give every such window the same key
    // "/geometry".
    if (!window.isWindow() || window.objectName().isEmpty())
        return false;
    if (window.windowType() != Qt::Window && window.windowType() != Qt::Dialog)
        return false;   // menus, tool tips, pop-ups, the splash
    // Qt's own dialogs keep their own manners.
    for (const char* qtDialog : {"QMessageBox", "QFileDialog", "QAbstractPrintDialog", "QPageSetupDialog",
                                 "QProgressDialog", "QColorDialog", "QFontDialog", "QInputDialog", "QErrorMessage"})
        if (window.inherits(qtDialog))
            return false;
    return true;
}

void restoreWindowPlace(QWidget& window)
{
    const QByteArray geometry = placesFile().value(keyOf(window)).toByteArray();
    // When nothing is stored yet, the window keeps the size and place it was given.
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
}

void saveWindowPlace(const QWidget& window)
{
    QSettings places = placesFile();
    places.setValue(keyOf(window), window.saveGeometry());
}

WindowPlaceWatch::WindowPlaceWatch()
{
    // Filtering on qApp sees the events of every object, so a QApplication must exist when the
    // watch is made.
    qApp->installEventFilter(this);
}

WindowPlaceWatch::~WindowPlaceWatch()
{
    // The application may already be gone when the watch is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WindowPlaceWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Only Show and Hide matter here, and every other event passes straight on.
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !remembersPlaceOf(*window))
        return false;
    if (event->type() == QEvent::Hide) {
        saveWindowPlace(*window);
    } else if (!window->property(restoredProperty).toBool()) {
        window->setProperty(restoredProperty, true);   // once: a window shown again stays where it is
        restoreWindowPlace(*window);
    }
    // The event is never consumed, so the window still handles its own Show and Hide.
    return false;
}

} // namespace ui
