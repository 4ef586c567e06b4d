// The archive password every installation ships with: Backup Data warns once a run while it is in force.
#include "ShellFixture.h"

#include "shell/ShippedSecrets.h"

namespace {

class ShippedArchivePasswordTest : public ShellTest {
protected:
    void SetUp() override {
        environment.set("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        resetShippedArchivePasswordWarning();
    }
    void TearDown() override { resetShippedArchivePasswordWarning(); }

    static QString shippedPassword() {
        return sys::PrivateProfile(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Tolvane.ini"))
            .readString(QStringLiteral("Security"), QStringLiteral("ArchivePassword"), QString());
    }
    void setPassword(const QString& file, const QString& password) {
        sys::PrivateProfile(file).writeString(QStringLiteral("Security"), QStringLiteral("ArchivePassword"), password);
    }
    QString usersSettings() const { return QDir(config.path()).filePath(QStringLiteral("Tolvane/Tolvane.ini")); }
};

}  // namespace

TEST_F(ShippedArchivePasswordTest, SaidOnceARunAndNamesTheFileThatSetsAnother) {
    ASSERT_FALSE(shippedPassword().isEmpty());
    EXPECT_TRUE(isShippedArchivePassword(shippedPassword().toUtf8()));
    EXPECT_FALSE(isShippedArchivePassword(shippedPassword().toUtf8() + "X"));
    EXPECT_FALSE(isShippedArchivePassword(QByteArray()));

    const QString programSettings = QDir(programFolder()).filePath(QStringLiteral("Tolvane.ini"));
    setPassword(programSettings, shippedPassword());
    messages.expect(QStringLiteral("ShippedArchivePassword"));
    warnOfShippedArchivePassword(programFolder());
    ASSERT_EQ(messages.shown().size(), 1);
    // The program folder is writable here, so the file that holds the password is the one to edit.
    EXPECT_EQ(messages.shown().front().argument, QDir::toNativeSeparators(programSettings));
    EXPECT_FALSE(messages.shown().front().text.contains(shippedPassword()));
    warnOfShippedArchivePassword(programFolder());
    EXPECT_EQ(messages.shown().size(), 1) << "once a run";

    // A password of the firm's own, in the user's settings, wins over the shipped one: no warning.
    resetShippedArchivePasswordWarning();
    setPassword(usersSettings(), QStringLiteral("FIRMSOWN"));
    warnOfShippedArchivePassword(programFolder());
    EXPECT_EQ(messages.shown().size(), 1);
}
