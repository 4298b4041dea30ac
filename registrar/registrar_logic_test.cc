// The registrar's logic over a recording process starter, a pump that notes what had
// happened each time it ran, and a scripted message box: the caption after each event, the
// command lines of both runs, the step-failure message, and the window closing every run.
#include "registrar/registrar_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/recording_process_starter.h"
#include "vb/error.h"
#include "vb/msgbox.h"

namespace registrar {
namespace {

using ::testing::ElementsAre;

constexpr char kNotice[] =
    "THE DLL REGISTRATION HAS TO BESUCCESSFUL FOR WORKING OF VEK.PLEASE ENSURE THAT YOU ARE "
    "RUNNING THIS WITH ADMIN PREVILAGES.";
constexpr char kFolder[] = "/opt/Orvel Programs/my  dlls";

// How far the run was when something happened: starts asked, prompts shown.
struct Moment {
  std::size_t starts;
  std::size_t prompts;
  bool operator==(const Moment&) const = default;
};

class RegistrarLogicTest : public ::testing::Test {
 protected:
  Moment Now() const { return {starter_.records().size(), box_->records().size()}; }

  // A pump that notes the moment of each DoEvents.
  class NotingPump final : public platform::MessagePump {
   public:
    explicit NotingPump(const RegistrarLogicTest& test) : test_(test) {}
    void DoEvents() override { moments.push_back(test_.Now()); }
    std::vector<Moment> moments;

   private:
    const RegistrarLogicTest& test_;
  };

  platform::RecordingProcessStarter starter_;
  NotingPump pump_{*this};
  std::shared_ptr<vb::ScriptedMessageBox> box_ = std::make_shared<vb::ScriptedMessageBox>();
  vb::ScopedMessageBox installed_{box_};
  std::vector<Moment> closes_;
  std::function<std::string()> folder_ = [] { return std::string(kFolder); };
  RegistrarLogic logic_{{starter_, pump_, [this] { return folder_(); }},
                        [this] { closes_.push_back(Now()); }};
};

TEST_F(RegistrarLogicTest, CaptionFollowsTheChosenOption) {
  const struct {
    const char* event;
    void (RegistrarLogic::*handler)();
    bool register_chosen;
    const char* caption;
  } kSteps[] = {
      {"activation", &RegistrarLogic::Form_Activate, true, " REGISTER DLL"},
      {"UN REGISTER", &RegistrarLogic::OPT_UNREG_Click, false, " UN-REGISTER DLL"},
      {"CANCEL", &RegistrarLogic::CMD_canc_Click, false, " UN-REGISTER DLL"},
      {"activation again", &RegistrarLogic::Form_Activate, false, " UN-REGISTER DLL"},
      {"REGISTER", &RegistrarLogic::OPT_REG_Click, true, " REGISTER DLL"},
      {"CANCEL", &RegistrarLogic::CMD_canc_Click, true, " REGISTER DLL"},
  };
  // At start: REGISTER chosen, Command1 without a caption of its own.
  EXPECT_TRUE(logic_.OPT_REG());
  EXPECT_FALSE(logic_.OPT_UNREG());
  EXPECT_EQ("«" + logic_.Command1_Caption() + "»", "«»");
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.event);
    (logic_.*step.handler)();
    EXPECT_EQ(logic_.OPT_REG(), step.register_chosen);
    EXPECT_EQ(logic_.OPT_UNREG(), !step.register_chosen);
    EXPECT_EQ("«" + logic_.Command1_Caption() + "»", "«" + std::string(step.caption) + "»");
  }
  // None of it starts, shows or closes anything.
  EXPECT_TRUE(starter_.records().empty());
  EXPECT_TRUE(box_->records().empty());
  EXPECT_TRUE(closes_.empty());
}

TEST_F(RegistrarLogicTest, RunStartsTheThreeCommandsOfTheChosenOptionInOrder) {
  const struct {
    const char* option;
    void (RegistrarLogic::*choose)();
    std::vector<std::string> command_lines;
    std::size_t path_argument;
  } kRuns[] = {
      {"REGISTER",
       &RegistrarLogic::OPT_REG_Click,
       {R"(regsvr32 "/opt/Orvel Programs/my  dlls\IND_WORDS.dll")",
        R"(regsvr32 "/opt/Orvel Programs/my  dlls\INTL_WORDS.dll")",
        R"(regsvr32 "/opt/Orvel Programs/my  dlls\OS_GUARD.dll")"},
       1},
      {"UN REGISTER",
       &RegistrarLogic::OPT_UNREG_Click,
       {R"(regsvr32 /U "/opt/Orvel Programs/my  dlls\IND_WORDS.dll")",
        R"(regsvr32 /U "/opt/Orvel Programs/my  dlls\INTL_WORDS.dll")",
        R"(regsvr32 /U "/opt/Orvel Programs/my  dlls\OS_GUARD.dll")"},
       2},
  };
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.option);
    platform::RecordingProcessStarter starter;
    platform::NoWindowPump pump;
    auto box = std::make_shared<vb::ScriptedMessageBox>();
    const vb::ScopedMessageBox installed(box);
    int closes = 0;
    RegistrarLogic logic({starter, pump, [] { return std::string(kFolder); }}, [&] { ++closes; });
    logic.Form_Activate();
    (logic.*run.choose)();

    logic.Command1_Click();

    // The notice alone, OK only, with the program's default title.
    ASSERT_EQ(box->records().size(), 1u);
    EXPECT_EQ(box->records()[0].request.prompt, kNotice);
    EXPECT_EQ(box->records()[0].request.buttons, vb::MsgBoxButtons::kOkOnly);
    EXPECT_FALSE(box->records()[0].request.title.has_value());
    // The three command lines in order, each path one whole argument.
    EXPECT_EQ(starter.started(), run.command_lines);
    for (std::size_t i = 0; i < kComponents.size(); ++i) {
      const std::vector<std::string> arguments =
          platform::SplitCommandLine(starter.started().at(i));
      ASSERT_EQ(arguments.size(), run.path_argument + 1);
      EXPECT_EQ(arguments.back(), std::string(kFolder) + "\\" + std::string(kComponents[i]));
    }
    EXPECT_EQ(closes, 1);
  }
}

TEST_F(RegistrarLogicTest, MessagesAreProcessedAfterEachStartAndTheWindowClosesLast) {
  logic_.Command1_Click();

  EXPECT_THAT(pump_.moments, ElementsAre(Moment{1, 1}, Moment{2, 1}, Moment{3, 1}));
  EXPECT_THAT(closes_, ElementsAre(Moment{3, 1}));
}

TEST_F(RegistrarLogicTest, AFirstCommandThatCannotStartLeavesTheOthersToStart) {
  starter_.FailStart(0, vb::file_not_found("Cannot start regsvr32: No such file or directory"));

  logic_.Command1_Click();

  // One step-failure message, right after the failed start and before its DoEvents.
  EXPECT_THAT(box_->prompts(),
              ElementsAre(kNotice,
                          "ERROR ENCOUNTERED. ERROR IS..Cannot start regsvr32: No such file or "
                          "directory. CONTINUING FURTHER.."));
  EXPECT_THAT(pump_.moments, ElementsAre(Moment{1, 2}, Moment{2, 2}, Moment{3, 2}));
  // The second and third commands still started, and the window closed.
  ASSERT_EQ(starter_.records().size(), 3u);
  EXPECT_FALSE(starter_.records()[0].started);
  EXPECT_THAT(starter_.started(),
              ElementsAre(R"(regsvr32 "/opt/Orvel Programs/my  dlls\INTL_WORDS.dll")",
                          R"(regsvr32 "/opt/Orvel Programs/my  dlls\OS_GUARD.dll")"));
  EXPECT_THAT(closes_, ElementsAre(Moment{3, 2}));
}

TEST_F(RegistrarLogicTest, AnUnknownProgramFolderFailsEachStartAndTheRunStillEnds) {
  folder_ = []() -> std::string {
    throw vb::file_not_found("Cannot find the program's own file: No such file or directory");
  };

  logic_.Command1_Click();

  const std::string failure =
      "ERROR ENCOUNTERED. ERROR IS..Cannot find the program's own file: No such file or "
      "directory. CONTINUING FURTHER..";
  EXPECT_THAT(box_->prompts(), ElementsAre(kNotice, failure, failure, failure));
  EXPECT_TRUE(starter_.records().empty());
  EXPECT_EQ(pump_.moments.size(), 3u);
  EXPECT_EQ(closes_.size(), 1u);
}

TEST_F(RegistrarLogicTest, AQuotationMarkInTheFolderStaysInsideThePathArgument) {
  // Folder names on Linux may hold quotation marks; the path is still one argument, so a
  // folder cannot smuggle options such as "/U" or "/S" to the registration tool.
  const std::string folder = R"(/srv/x" /U "y\)";
  const std::string line = RegisterCommandLine(folder, "OS_GUARD.dll");
  EXPECT_THAT(platform::SplitCommandLine(line), ElementsAre("regsvr32", folder + "\\OS_GUARD.dll"));
  EXPECT_THAT(platform::SplitCommandLine(UnregisterCommandLine(folder, "OS_GUARD.dll")),
              ElementsAre("regsvr32", "/U", folder + "\\OS_GUARD.dll"));
}

}  // namespace
}  // namespace registrar
