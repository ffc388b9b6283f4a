/*
 * Checks two replacements for message boxes: one answers by itself with a button, the other hands
 * back queued answers and keeps the texts shown.
 */
#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

using namespace qvx;

TEST(UiServices, silentServicesAnswerTheDefaultButton)
{
    TSilentUiServices silent;
    EXPECT_EQ(silent.messageBox({"Quorvex", "?", MsgIcon::Question, mbYes | mbNo | mbCancel}), mbYes);
    EXPECT_EQ(silent.messageBox({"Quorvex", "?", MsgIcon::Question, mbYes | mbNo, mbNo}), mbNo);
    EXPECT_EQ(silent.messageBox({"Quorvex", "!", MsgIcon::Information, mbOK}), mbOK);
}

TEST(UiServices, scriptedServicesRecordAndAnswerInOrder)
{
    test::ScopedScriptedUi ui;
    // Answers are queued before the boxes appear and are used first in, first out.
    ui->answerMessage(mbNo);
    ui->answerMessage(mbCancel);
    EXPECT_EQ(ShowMessage("Quorvex", "first", MsgIcon::Question, mbYes | mbNo), mbNo);
    EXPECT_EQ(ShowMessage("Quorvex", "second", MsgIcon::Question, mbYes | mbCancel), mbCancel);
    EXPECT_EQ(ui->messageTexts(), (QStringList{"first", "second"}));
    EXPECT_TRUE(ui->allAnswersUsed());
}
