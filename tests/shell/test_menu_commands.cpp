#include "shell/MenuCommands.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QSet<int> seededFids() {
  QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Function.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QSet<int> fids;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    bool isNumber = false;
    const int fid = line.section(QLatin1Char('\t'), 0, 0).toInt(&isNumber);
    if (isNumber) {
      EXPECT_FALSE(fids.contains(fid)) << fid;
      EXPECT_EQ(line.count(QLatin1Char('\t')), 11) << line.toStdString();
      fids.insert(fid);
    }
  }
  return fids;
}

}  // namespace

TEST(MenuCommands, EveryGatedCommandHasAUniqueSeededFunctionNumber) {
  const QSet<int> seeded = seededFids();
  QSet<int> used;
  QSet<QString> items;
  for (const MenuCommand& command : menuCommands()) {
    EXPECT_FALSE(items.contains(command.item)) << command.item;
    items.insert(command.item);
    if (command.fid == 0) continue;
    EXPECT_FALSE(used.contains(command.fid)) << command.item;
    used.insert(command.fid);
    EXPECT_TRUE(seeded.contains(command.fid)) << command.item << " " << command.fid;
  }
  EXPECT_EQ(used, seeded);  // no seeded function that no command opens
  EXPECT_EQ(used.size(), 63);
}

TEST(MenuCommands, SampleRowsAndToolbar) {
  const MenuCommand* invoice = findMenuCommand(u"InvoiceEntry1");
  ASSERT_NE(invoice, nullptr);
  EXPECT_EQ(invoice->fid, 11000);
  EXPECT_STREQ(invoice->caption, "Sales &Invoice Entry");
  EXPECT_EQ(invoice->owner, CommandOwner::Main);
  EXPECT_EQ(findMenuCommand(u"StockAjustment1")->owner, CommandOwner::App);
  EXPECT_TRUE(findMenuCommand(u"GoodsReceipt1")->hidden);
  EXPECT_TRUE(findMenuCommand(u"YearEnd1")->soleUser);
  EXPECT_FALSE(findMenuCommand(u"ReportDesigner1")->soleUser);
  EXPECT_EQ(findMenuCommand(u"ReportDesigner1")->fid, 98000);
  EXPECT_STREQ(findMenuCommand(u"PaymentTemsFile1")->caption, "Payment &Tems File");
  for (const ToolButtonCommand& button : toolButtonCommands())
    EXPECT_NE(findMenuCommand(QString::fromLatin1(button.item)), nullptr) << button.button;
  EXPECT_EQ(toolButtonCommands().size(), 15u);
}
