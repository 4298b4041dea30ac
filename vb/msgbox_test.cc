// The process's message box: which box a message reaches, what the scripted answerer
// answers and records, and the terminal fallback when no box is installed.
#include "vb/msgbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vb {
namespace {

TEST(MsgBox, ReachesTheInstalledBoxWithItsRequest) {
  auto box = std::make_shared<ScriptedMessageBox>();
  ScopedMessageBox installed(box);

  EXPECT_EQ(MsgBox("INVALID OS. QUITING"), MsgBoxResult::kOk);
  box->Answer(MsgBoxResult::kCancel);
  EXPECT_EQ(MsgBox("Truncate?", MsgBoxButtons::kOkCancel, "More than two decimal positions"),
            MsgBoxResult::kCancel);

  ASSERT_EQ(box->records().size(), 2u);
  const ScriptedMessageBox::Record& first = box->records()[0];
  EXPECT_EQ(first.request.prompt, "INVALID OS. QUITING");
  EXPECT_EQ(first.request.buttons, MsgBoxButtons::kOkOnly);
  EXPECT_FALSE(first.request.title.has_value());
  EXPECT_EQ(first.answer, MsgBoxResult::kOk);
  const ScriptedMessageBox::Record& second = box->records()[1];
  EXPECT_EQ(second.request.buttons, MsgBoxButtons::kOkCancel);
  EXPECT_EQ(second.request.title, "More than two decimal positions");
  EXPECT_EQ(second.answer, MsgBoxResult::kCancel);
}

TEST(MsgBox, WithoutABoxWritesThePromptToStandardErrorAndAnswersOk) {
  ScopedMessageBox none(nullptr);
  ::testing::internal::CaptureStderr();
  const MsgBoxResult answer = MsgBox("  FAILED  ", MsgBoxButtons::kOkCancel);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, MsgBoxResult::kOk);
  EXPECT_EQ("«" + written + "»", "«  FAILED  \n»");
}

TEST(SetMessageBox, ReturnsTheBoxItReplaces) {
  ScopedMessageBox outer(nullptr);
  auto first = std::make_shared<ScriptedMessageBox>();
  auto second = std::make_shared<ScriptedMessageBox>();

  EXPECT_EQ(SetMessageBox(first), nullptr);
  EXPECT_EQ(SetMessageBox(second), first);
  MsgBox("to the second");
  EXPECT_EQ(SetMessageBox(nullptr), second);

  EXPECT_TRUE(first->records().empty());
  EXPECT_EQ(second->prompts(), std::vector<std::string>{"to the second"});
}

TEST(ScopedMessageBox, PutsThePreviousBoxBack) {
  auto outer_box = std::make_shared<ScriptedMessageBox>();
  auto inner_box = std::make_shared<ScriptedMessageBox>();
  ScopedMessageBox outer(outer_box);
  {
    ScopedMessageBox inner(inner_box);
    MsgBox("inner");
  }
  MsgBox("outer");
  EXPECT_EQ(inner_box->prompts(), std::vector<std::string>{"inner"});
  EXPECT_EQ(outer_box->prompts(), std::vector<std::string>{"outer"});
}

TEST(ScriptedMessageBox, AnswersQueriesFromTheScriptThenWithTheDefault) {
  ScriptedMessageBox box(MsgBoxResult::kCancel);
  box.Answer(MsgBoxResult::kOk);
  box.Answer(MsgBoxResult::kCancel);
  const MsgBoxRequest query{"query", MsgBoxButtons::kOkCancel, std::nullopt};
  const MsgBoxRequest message{"message", MsgBoxButtons::kOkOnly, std::nullopt};

  // An OK-only message takes no scripted answer.
  EXPECT_EQ(box.Show(message), MsgBoxResult::kOk);
  EXPECT_EQ(box.Show(query), MsgBoxResult::kOk);
  EXPECT_EQ(box.Show(query), MsgBoxResult::kCancel);
  // The script is used up: the default answer.
  EXPECT_EQ(box.Show(query), MsgBoxResult::kCancel);
  // The default never applies to an OK-only message.
  EXPECT_EQ(box.Show(message), MsgBoxResult::kOk);

  EXPECT_EQ(box.prompts(),
            (std::vector<std::string>{"message", "query", "query", "query", "message"}));
}

}  // namespace
}  // namespace vb
