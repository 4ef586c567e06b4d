// The one data-module message port: the rules' boxes by key, their questions answered Yes or No; the
// entry windows' port asks the information questions as confirmations, the master windows' as
// information boxes.
#include "masters/DataModuleMessages.h"
#include "platform/ui/MessageService.h"

#include <gtest/gtest.h>

TEST(DataModuleMessages, QuestionsAreShownByKeyInTheKindOfTheirPort)
{
    using Kind = MessagePort::Kind;
    DataModuleMessages entry{DataModuleMessages::InformationQuestions::AsConfirmation};
    DataModuleMessages master;
    const struct {
        MessagePort *port;
        Kind kind;
        ui::MessageKind shown;
    } cases[] = {
        {&master, Kind::Information, ui::MessageKind::Information},
        {&entry, Kind::Information, ui::MessageKind::Confirmation},
        {&master, Kind::Warning, ui::MessageKind::Warning},
        {&entry, Kind::Warning, ui::MessageKind::Warning},
        {&entry, Kind::Error, ui::MessageKind::Error},
    };
    for (const auto &c : cases) {
        ui::ScriptedMessageService boxes([](const QString &problem) { ADD_FAILURE() << problem.toStdString(); });
        boxes.expect("OverLtd", ui::MessageAnswer::Yes);
        boxes.expect("OverLtd", ui::MessageAnswer::No);
        EXPECT_TRUE(c.port->ask(c.kind, "OverLtd", "C001"));
        EXPECT_FALSE(c.port->ask(c.kind, "OverLtd", "C001"));
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].kind, c.shown);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::MessageButtons::YesNo);
        EXPECT_EQ(boxes.shown()[0].argument, "C001");
    }
    // A box that tells is shown in the kind it names, with OK, on either port.
    for (MessagePort *port : {static_cast<MessagePort *>(&entry), static_cast<MessagePort *>(&master)}) {
        ui::ScriptedMessageService boxes([](const QString &problem) { ADD_FAILURE() << problem.toStdString(); });
        boxes.expect("MinPrice");
        port->show(Kind::Information, "MinPrice");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, ui::MessageKind::Information);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::MessageButtons::Ok);
    }
}
