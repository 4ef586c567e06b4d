// The window-test harness, for any test folder whose main creates a QApplication on the offscreen
// platform: message boxes and modal windows answered from scripts (an unexpected one fails the test),
// errors of commands recorded instead of shown, temporary program and data folders, the database of
// the data folder's store (on the test server a database of its own, tests/support/TestStore.h) and a
// second connection to it that plays another user.
#pragma once

#include "platform/db/Database.h"
#include "platform/lang/Translator.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FocusMarkStyle.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "tests/support/TestStore.h"

#include <QApplication>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

class RecordingExceptionHandler final : public ui::ExceptionHandler {
public:
    RecordingExceptionHandler() { m_previous = ui::setExceptionHandler(this); }
    ~RecordingExceptionHandler() override { ui::setExceptionHandler(m_previous); }
    void handleException(QObject *, const std::exception &error) override { errors.emplace_back(error.what()); }
    std::vector<std::string> errors;

private:
    ui::ExceptionHandler *m_previous = nullptr;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
        : messages([](const QString &problem) { ADD_FAILURE() << problem.toStdString(); })
    {
        modals.onUnexpected = [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); };
        ui::installFocusMarkStyle();   // windows look as the program shows them
    }
    ~WindowTest() override
    {
        EXPECT_EQ(messages.pending(), 0) << "expected message boxes were not shown";
        EXPECT_TRUE(modals.allShown()) << "expected modal windows were not shown";
    }

    // Shows a window and makes it the active one, so focus changes deliver their events offscreen.
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    // The screenshot command's review of a window in each language: nothing clipped, no caption cut short,
    // Chinese captions where the language file holds the window's (`translated`); saved as
    // <name>-<language>.png when TOLVANE_SCREENSHOT_DIR is set. Ends in English.
    static void reviewScreenshots(QWidget &window, const QString &name, bool translated = true)
    {
        const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
        ui::installFocusMarkStyle();
        for (lang::Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            showActive(window);
            const QString tag = lang::languageTag(language);
            EXPECT_EQ(ui::checkLayout(window), QStringList()) << tag.toStdString();
            if (language == lang::Language::English) {
                EXPECT_EQ(ui::controlsWithoutFocusMark(window), QStringList()) << name.toStdString();
            }
            if (translated && language != lang::Language::English) {
                EXPECT_TRUE(ui::hasChinese(ui::captionsOf(window).join(QString()))) << tag.toStdString();
            }
            if (!folder.isEmpty()) {
                EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder), name + QLatin1Char('-') + tag));
            }
        }
        lang::translator().setLanguage(lang::Language::English);
    }

    QString programFolder() const { return m_program.path(); }
    QString dataFolder() const { return m_data.path(); }
    // Where the tables are: the data folder, or a new database on the test server.
    QString dataStore()
    {
        if (m_store.isEmpty())
            m_store = testsupport::testStore(dataFolder());
        return m_store;
    }

    // The store's database, connected on first use.
    db::Database &database()
    {
        if (!m_database.connected()) {
            m_database.setPath(dataStore());
            m_database.connect();
        }
        return m_database;
    }
    // A table of the data folder with a primary key on `key` ("A;B").
    void createTable(const QString &name, const QList<db::FieldDef> &fields, const QString &key)
    {
        db::TableDef def;
        def.name = name;
        def.fields = fields;
        def.indexes = {{QString(), key, db::IndexDef::Primary}};
        database().createTable(def);
    }
    // Another copy of the program on the same data folder.
    std::unique_ptr<db::Database> anotherUser()
    {
        database();
        auto other = std::make_unique<db::Database>(QStringLiteral("otherUser"));
        other->setPath(dataStore());
        other->connect();
        return other;
    }

    ui::ScriptedMessageService messages;
    ui::ScriptedModalRunner modals;
    RecordingExceptionHandler errors;

private:
    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QString m_store;
    db::Database m_database;
};

} // namespace uitest
