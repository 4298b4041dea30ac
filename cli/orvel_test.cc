// `orvel` driven in-process: words at the terminal, a run over a .json document with each
// way of selecting the figures and of saving, clearing a document's variables, and the
// refusals of bad options and malformed files.
#include "cli/orvel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "automation/registration.h"
#include "cli/orvel_testing.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "host/memory/json_document.h"
#include "platform/default_registry.h"
#include "platform/registry_api.h"
#include "vb/text_testing.h"
#include "words_indian/cl_ind_words.h"

namespace cli {
namespace {

using testing::Delimited;
using testing::Outcome;

class OrvelTest : public testing::OrvelFolderTest {
 protected:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

// The worked example: a marker, the figures at 22 to 29 and a bookmark over them.
const std::string kVoucher =
    R"({"text": "Pay !@# only. Amount: 1234.50", "selection": {"start": 0, "end": 0},)"
    R"( "bookmarks": [{"name": "AMT", "start": 22, "end": 29}]})";
const std::string kWords = " RS.  ONE THOUSAND TWO HUNDRED THIRTY FOUR AND  Paise  FIFTY  ONLY";

TEST_F(OrvelTest, WordsPrintsOneLineWithItsBlanks) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"words", "1234.50"}, kWords},
      {{"words", "--raw", "1234.50"}, "one thousand two hundred thirty four and ** fifty"},
      {{"words", "--international", "1234567.89"},
       " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise  "
       "EIGHTY NINE  ONLY"},
      {{"words", "--raw", "--international", "100000"}, "one HUNDRED  THOUSAND "},
      {{"words", "--unit1", "Rs", "--unit2", "Paise", "--case", "PROPER", "1234.50"},
       "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only"},
      {{"words", "--case", "LOWER", "1,23,45,678"},
       " RS.  one crore twenty three lakh forty five thousand six hundred seventy eight  only"},
      {{"words", "0"}, " RS.    ONLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome outcome = Orvel(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Delimited(outcome.out), Delimited(c.line + "\n"));
    EXPECT_EQ(outcome.err, "");
  }
}

TEST_F(OrvelTest, WordsOfANegativeAmountFailWithTheEngineError) {
  const Outcome outcome = Orvel({"words", "--", "-5"});

  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "orvel words: error 5: The amount is negative: only amounts of zero or more can be "
            "written in words\n");
}

TEST_F(OrvelTest, WordsAnswerTheDecimalsQueryAsTold) {
  const std::string query =
      "[More than two decimal positions] Only first two decimal places will be considered.\n";
  struct Case {
    std::string answer, line;
    int status;  // Cancel leaves the words out
  };
  const Case cases[] = {{"ok", "twelve and ** thirty four", 0}, {"cancel", "", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const Outcome outcome = Orvel({"words", "--raw", "--answer", c.answer, "12.345"});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(Delimited(outcome.out), Delimited(c.line + "\n"));
    EXPECT_EQ(outcome.err, query);
  }
}

TEST_F(OrvelTest, WordsAskTheDecimalsQueryOnTheTerminal) {
  struct Case {
    std::string typed, line;
    int asked;
  };
  // An answer that is neither is asked again; at the end of the input --answer decides.
  const Case cases[] = {
      {"cancel\n", "", 1},
      {"maybe\nOK\n", "twelve and ** thirty four", 2},
      {"", "", 1},
  };
  // Cancel leaves the words out: status 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::istringstream terminal(c.typed);
    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, &terminal};

    const int status = RunOrvel({"words", "--raw", "--answer", "cancel", "12.345"}, console,
                                cli::testing::ProgramMachine());

    EXPECT_EQ(status, c.line.empty() ? 3 : 0);
    EXPECT_EQ(Delimited(out.str()), Delimited(c.line + "\n"));
    std::string expected_err =
        "[More than two decimal positions] Only first two decimal places will be considered.\n";
    for (int i = 0; i < c.asked; ++i) expected_err += "OK or Cancel? [ok/cancel] ";
    EXPECT_EQ(err.str(), expected_err);
  }
}

TEST_F(OrvelTest, BadOptionsExitWithTwo) {
  const std::vector<std::string> cases[] = {
      {},
      {"bogus"},
      {"words"},
      {"words", "--answer", "yes", "1"},
      {"run"},
      {"run", "x.json", "--select-text", "1", "--select", "0:1"},
      {"run", "x.json", "--out", "y.json", "--in-place"},
      // Refused before any office is started: no target, a format the office cannot write,
      // a .docx saved in another format without --office.
      {"run", "x.odt"},
      {"run", "x.odt", "--out", "y.txt"},
      {"run", "x.docx", "--out", "y.odt"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Outcome outcome = Orvel(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err, "");
  }
}

TEST_F(OrvelTest, HelpDescribesEveryCommand) {
  const Outcome outcome = Orvel({"--help"});

  EXPECT_EQ(outcome.status, 0);
  for (const char* command : {"words", "run", "clear", "profile"}) {
    EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
  }
  EXPECT_NE(Orvel({"run", "--help"}).out.find("--select-bookmark"), std::string::npos);
}

TEST_F(OrvelTest, ARefusedSystemShowsTheGateAndTheRefusalAndLeavesTheDocument) {
  const std::string file = Write("voucher.json", kVoucher);
  const struct {
    const char* profile;
    const char* version;
  } kRefused[] = {{"8", "6.02"}, {"10", "10"}};
  for (const auto& refused : kRefused) {
    SCOPED_TRACE(refused.profile);
    ASSERT_EQ(Orvel({"profile", "set", refused.profile}).status, 0);

    const Outcome outcome = Orvel({"run", file, "--select-bookmark", "AMT"});

    ASSERT_EQ(outcome.status, 3) << outcome.err;
    const std::string gate =
        std::string(" THE O/S PLATFORM & VERSION ARE...2----") + refused.version;
    const std::string refusal =
        "THIS S/W WILL RUN PROPERLY ONLY ON WXP, W7 AND W VISTA. INVALID OS. QUITING";
    EXPECT_EQ(outcome.err, "[orvel] " + gate + "\n[orvel] " + refusal + "\norvel run: " + file +
                               ": the OS gate refused this system (orvel profile shows the "
                               "profile it read), so nothing was written into the document\n");
    const auto saved = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(saved["messages"].size(), 2u);
    EXPECT_EQ(saved["messages"][0]["prompt"], gate);
    EXPECT_EQ(saved["messages"][1]["prompt"], refusal);
    EXPECT_EQ(saved["text"], "Pay !@# only. Amount: 1234.50");
  }

  // The profile of a new store lets the run through.
  ASSERT_EQ(Orvel({"profile", "set", "7"}).status, 0);
  const Outcome allowed = Orvel({"run", file, "--select-bookmark", "AMT"});
  ASSERT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(nlohmann::json::parse(allowed.out)["text"], "Pay " + kWords + " only. Amount: 1234.50");
  EXPECT_EQ(Orvel({"profile", "set", "bogus"}).status, 2);
}

TEST_F(OrvelTest, RunWritesTheWorkedExampleAndSelectsTheFiguresAgain) {
  const std::string file = Write("voucher.json", kVoucher);
  const std::string expected_text = "Pay " + kWords + " only. Amount: 1234.50";
  const auto figures = static_cast<std::int32_t>(expected_text.size() - 7);
  const std::vector<std::string> selections[] = {
      {"--select-bookmark", "AMT"}, {"--select-text", "1234.50"}, {"--select", "22:29"}};
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection[0]);
    std::vector<std::string> args = {"run", file};
    args.insert(args.end(), selection.begin(), selection.end());

    const Outcome outcome = Orvel(args);

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto data = host::memory::ParseJsonDocument(outcome.out)->Data();
    EXPECT_EQ(Delimited(data.text), Delimited(expected_text));
    EXPECT_EQ(data.selection_start, figures);
    EXPECT_EQ(data.selection_end, figures + 7);
    EXPECT_EQ(nlohmann::json::parse(outcome.out)["messages"], nlohmann::json::array());
    EXPECT_EQ(Read(file), kVoucher);
  }
}

TEST_F(OrvelTest, RunCreatesTheConverterFromTheRegisteredComponentFileOrTheOneBesideIt) {
  const std::string file = Write("voucher.json", kVoucher);
  const std::vector<std::string> args = {"run", file, "--select-text", "1234.50", "--verbose"};
  const std::filesystem::path beside = std::filesystem::path(ORVEL_IND_WORDS_DLL).parent_path();

  // Stage 1: nothing registered: the three component files beside orvel serve.
  Outcome outcome = Orvel(args);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const char* name : {"IND_WORDS.dll", "INTL_WORDS.dll", "OS_GUARD.dll"}) {
    SCOPED_TRACE(name);
    const std::string said = "is not registered; using " + (beside / name).string();
    EXPECT_NE(outcome.err.find(said), std::string::npos) << outcome.err;
  }

  // Stage 2: a registration that names a library which is not there is followed, and fails
  // the run as a class that cannot be created.
  auto registry = platform::DefaultRegistryStore();
  automation::RegisterClassInStore(*registry, words_indian::IndWordsClass(),
                                   (folder_ / "gone" / "IND_WORDS.dll").string());
  outcome = Orvel(args);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("error 429: ActiveX component can't create object"), std::string::npos)
      << outcome.err;
  // It says where the registration is and the one command that removes it.
  const std::string gone = (folder_ / "gone" / "IND_WORDS.dll").string();
  EXPECT_NE(outcome.err.find(gone +
                             ": the file is not there; the class "
                             "PRJ_IND_WORDS.CL_IND_WORDS is registered with it in " +
                             registry->Describe() + "; regsvr32 /u \"" + gone +
                             "\" removes that registration"),
            std::string::npos)
      << outcome.err;

  // Stage 3: registered where it is, the class comes from its registration.
  automation::RegisterClassInStore(*registry, words_indian::IndWordsClass(), ORVEL_IND_WORDS_DLL);
  outcome = Orvel(args);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.err.find(std::string("PRJ_IND_WORDS.CL_IND_WORDS is registered: ") +
                             ORVEL_IND_WORDS_DLL),
            std::string::npos)
      << outcome.err;
}

TEST_F(OrvelTest, RunWritesIndianAndInternationalWordsAtTheMarker) {
  const struct {
    const char* head;  // the text before the figures: a marker or a block
    const char* figures;
    bool international;
    const char* written;  // what replaces the marker or block
  } kCases[] = {
      {"!@# ", "1234567.89", true,
       " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND  Paise "
       " EIGHTY NINE  ONLY"},
      {"!@# ", "250", false, " RS.  TWO HUNDRED FIFTY  ONLY"},
      {"!@# ", "250", true, " RS.  TWO HUNDRED FIFTY  ONLY"},
      {"!@# ", "0.50", false, " RS.    Paise  FIFTY  ONLY"},
      {"!@# ", "0.50", true, " RS.   Paise  FIFTY  ONLY"},
      {"!@# ", "1234567", false,
       " RS.  TWELVE LAKH THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN  ONLY"},
      {"!@# ", "1234567", true,
       " RS.  ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN  ONLY"},
      {"!@#Rs,Paise,PROPER,!@# ", "1234567", true,
       "Rs One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven  Only"},
      {"!@# ", "1000000000000000", true, " RS.  ONE QUADRILLION   ONLY"},
      {"!@# ", "999999999999999999", true,
       " RS.  NINE HUNDRED NINETY NINE QUADRILLION NINE HUNDRED NINETY NINE TRILLION NINE "
       "HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE "
       "THOUSAND NINE HUNDRED NINETY NINE  ONLY"},
      {"!@# ", "1000000000000000000", true, " RS.   CANNOT BE MORE THAN 999QUADRILLION  ONLY"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.figures) + (c.international ? " veki" : " vek"));
    const std::string text = std::string(c.head) + c.figures;
    const std::string file = Write("amount.json", nlohmann::json{{"text", text}}.dump());
    std::vector<std::string> args = {"run", file, "--select-text", c.figures};
    if (c.international) args.push_back("--international");

    const Outcome outcome = Orvel(args);

    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto saved = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(Delimited(saved["text"].get<std::string>()),
              Delimited(std::string(c.written) + " " + c.figures));
  }
}

TEST_F(OrvelTest, RunSavesWithTheMessagesOfTheRun) {
  const std::string file =
      Write("block.json",
            R"({"text": "!@#Rs,Paise,PROPER,X,!@# 250", "selection": {"start": 25, "end": 28}})");
  const std::string out = (folder_ / "out.json").string();

  const Outcome outcome = Orvel({"run", file, "--international", "--out", out});

  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "[orvel]  YOU HAVE PROVIDED MORE THAN 3 PARAMETERS. ONLY FIRST THREE CONSIDERED\n");
  const auto saved = nlohmann::json::parse(Read(out));
  EXPECT_EQ(saved["text"], "Rs Two Hundred Fifty  Only 250");
  EXPECT_EQ(saved["variables"].size(), 3U);
  const auto expected_messages = nlohmann::json::parse(
      R"([{"prompt": " YOU HAVE PROVIDED MORE THAN 3 PARAMETERS. ONLY FIRST THREE CONSIDERED",)"
      R"( "caption": null, "buttons": "OK", "answer": "OK"}])");
  EXPECT_EQ(saved["messages"], expected_messages);
}

TEST_F(OrvelTest, RunInPlaceAndClearRewriteTheFile) {
  const std::string file =
      Write("settings.json",
            R"({"text": "!@#Rs,Paise,lower,!@# 250", "selection": {"start": 22, "end": 25}})");

  // The run stores the block's settings; clear removes them again.
  ASSERT_EQ(Orvel({"run", file, "--in-place"}).status, 0);
  auto data = host::memory::LoadJsonDocument(file)->Data();
  EXPECT_EQ(Delimited(data.text), Delimited("Rs two hundred fifty  only 250"));
  EXPECT_EQ(data.variables.size(), 3U);

  const Outcome cleared = Orvel({"clear", file});

  EXPECT_EQ(cleared.status, 0) << cleared.err;
  data = host::memory::LoadJsonDocument(file)->Data();
  EXPECT_TRUE(data.variables.empty());
  EXPECT_EQ(Delimited(data.text), Delimited("Rs two hundred fifty  only 250"));
}

TEST_F(OrvelTest, RunFillsADocxFileInPlace) {
  const std::string file = (folder_ / "voucher.docx").string();
  std::filesystem::copy_file(ORVEL_VOUCHER_DOCX, file);

  // A binary document cannot go to standard output.
  EXPECT_EQ(Orvel({"run", file, "--select-bookmark", "AMT"}).status, 2);
  EXPECT_EQ(Read(file), Read(ORVEL_VOUCHER_DOCX));

  const Outcome outcome = Orvel({"run", file, "--select-bookmark", "AMT", "--in-place"});

  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const auto document = docx::LoadDocx(file);
  const std::string words = "Rs One Thousand Two Hundred Thirty Four And Paise Fifty  Only";
  EXPECT_NE(document->Data().text.find("The sum of " + words + " is paid"), std::string::npos);
  EXPECT_EQ(document->Bookmarks()->Item("AMT_1")->Range()->Text(), words);
}

// Unsafe, broken and unfaithful packages alike: one line, exit 2, the input and an existing
// output as they were, nothing else in the folder.
TEST_F(OrvelTest, DocxThatCannotBeReadFaithfullyExitsWithTwoAndWritesNothing) {
  const std::string out = (folder_ / "out.docx").string();
  const auto files_in_folder = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const docx::testing::RefusedFile& file : docx::testing::RefusedFiles()) {
    SCOPED_TRACE(file.story);
    const std::string path = (folder_ / "refused.docx").string();
    file.make(path);
    const std::string before = Read(path);
    std::filesystem::remove(out);
    const std::vector<std::string> present = files_in_folder();

    const Outcome outcome = Orvel({"run", path, "--out", out});

    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "orvel run: " + path + ": Invalid document: " + path + file.description + "\n");
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(files_in_folder(), present);

    docx::testing::WriteFile(out, "the output of an earlier run");
    const Outcome again = Orvel({"run", path, "--out", out});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.err, outcome.err);
    EXPECT_EQ(Read(out), "the output of an earlier run");
    const Outcome in_place = Orvel({"run", path, "--in-place"});
    EXPECT_EQ(in_place.status, 2);
    EXPECT_EQ(in_place.err, outcome.err);
    EXPECT_EQ(Read(path), before);
    std::vector<std::string> with_out = present;
    with_out.push_back("out.docx");
    std::sort(with_out.begin(), with_out.end());
    EXPECT_EQ(files_in_folder(), with_out);
  }
}

TEST_F(OrvelTest, MalformedInputExitsWithTwoAndWritesNothing) {
  const std::string out = (folder_ / "out.json").string();
  struct Case {
    std::string name, content;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"broken.json", "{ \"text\": ", {}},
      {"unknown_field.json", R"({"text": "x", "colour": "red"})", {}},
      {"bad_position.json", R"({"text": "x", "selection": {"start": 0, "end": 9}})", {}},
      {"voucher.txt", kVoucher, {}},
      {"no_bookmark.json", kVoucher, {"--select-bookmark", "NONE"}},
      {"no_text.json", kVoucher, {"--select-text", "9999"}},
      {"bad_span.json", kVoucher, {"--select", "22-29"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(c.name, c.content);
    std::vector<std::string> args = {"run", file, "--out", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    const Outcome outcome = Orvel(args);

    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("orvel run: "), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Read(file), c.content);
  }
  EXPECT_EQ(Orvel({"run", (folder_ / "missing.json").string()}).status, 2);
  EXPECT_EQ(Orvel({"clear", (folder_ / "missing.json").string()}).status, 2);
}

}  // namespace
}  // namespace cli
