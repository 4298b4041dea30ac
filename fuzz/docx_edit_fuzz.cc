// The .docx writer under edits: a package made from fuzz input (paragraphs and a table of
// text runs, fields, hyphens, symbols, note references, tracked insertions and deletions,
// hyperlinks, content controls, bookmarks, comments and variables) is loaded, edited through
// the host the way runs edit documents, and saved; the same edits go to an in-memory
// document made from what was loaded, which is the model. Saving either refuses an edit the
// file cannot follow, writing nothing, or writes a package whose main and settings parts a
// strict XML reader (libxml2, namespaces checked) accepts, whose fields are whole, and which
// loads back with the model's text, bookmarks and variables.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/document_fuzz.h"
#include "fuzz/fuzz_check.h"
#include "host/docx/docx_document.h"
#include "host/docx/docx_fixture.h"
#include "vb/error.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("orvel-docx-edit-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

constexpr std::array<std::string_view, 12> kTexts = {"!@#", "12", "5.50", " ",    "Rs,", "₹",
                                                     "a b", "!@", "#",    "Only", "é",   "x"};
constexpr std::array<std::string_view, 6> kNames = {"AMT", "AMT_1", "AMT_2", "B", "B_", "KEEP"};

std::string Run(std::string_view text, bool bold) {
  return std::string("<w:r>") + (bold ? "<w:rPr><w:b/></w:rPr>" : "") +
         "<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}

// One piece of a paragraph's content, drawn from the input.
std::string Content(FuzzedDataProvider& input, int& next_id) {
  const std::string text(input.PickValueInArray(kTexts));
  const bool bold = input.ConsumeBool();
  const std::string id = std::to_string(input.ConsumeBool() ? next_id++ : next_id);
  switch (input.ConsumeIntegralInRange(0, 13)) {
    case 0:
      return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
             "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
             Run(text, bold) + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    case 1:
      return "<w:fldSimple w:instr=\" NUMPAGES \">" + Run(text, bold) + "</w:fldSimple>";
    case 2:
      return "<w:r><w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/>"
             "<w:footnoteReference w:id=\"1\"/></w:r>";
    case 3:
      return "<w:del w:id=\"9" + id + "\" w:author=\"R\"><w:r><w:delText>" + text +
             "</w:delText></w:r></w:del>";
    case 4:
      return "<w:ins w:id=\"8" + id + "\" w:author=\"R\">" + Run(text, bold) + "</w:ins>";
    case 5:
      return "<w:hyperlink w:anchor=\"a\">" + Run(text, bold) + "</w:hyperlink>";
    case 6:
      return "<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>"
             "<w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr><w:t>" +
             text + "</w:t></w:r></w:sdtContent></w:sdt>";
    case 7:
      return "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" +
             std::string(input.PickValueInArray(kNames)) + "\"/>";
    case 8:
      return "<w:bookmarkEnd w:id=\"" + id + "\"/>";
    case 9:
      return "<w:commentRangeStart w:id=\"" + id + "\"/>";
    case 10:
      return "<w:r><w:tab/></w:r><!-- a comment -->";
    case 11:
      // A complex field without a result.
      return "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText>"
             "<w:fldChar w:fldCharType=\"end\"/></w:r>";
    default:
      return Run(text, bold);
  }
}

std::string Paragraph(FuzzedDataProvider& input, int& next_id) {
  std::string paragraph = "<w:p>";
  for (int n = input.ConsumeIntegralInRange(0, 6); n > 0; --n) paragraph += Content(input, next_id);
  return paragraph + "</w:p>";
}

std::string Body(FuzzedDataProvider& input) {
  int next_id = 1;
  std::string body;
  for (int n = input.ConsumeIntegralInRange(1, 5); n > 0; --n) {
    if (input.ConsumeIntegralInRange(0, 5) == 0) {
      body += "<w:tbl><w:tr><w:tc>" + Paragraph(input, next_id) + "</w:tc><w:tc>" +
              Paragraph(input, next_id) + Paragraph(input, next_id) + "</w:tc></w:tr></w:tbl>";
    } else {
      body += Paragraph(input, next_id);
    }
  }
  return body + Paragraph(input, next_id);
}

// The error number an operation raised, 0 when none.
std::int32_t Outcome(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const vb::Error& error) {
    return error.number();
  }
  return 0;
}

// One edit as a run makes it, applied to `document`: answers what it raised.
std::int32_t Apply(host::memory::MemoryDocument& document, int kind, std::int32_t start,
                   std::int32_t end, const std::string& text, const std::string& name,
                   const std::string& value) {
  return Outcome([&] {
    switch (kind) {
      case 0:
        document.Range(start, end)->Select();
        document.Selection()->SetText(text);
        break;
      case 1:
        document.Range(start, end)->Select();
        document.Selection()->Delete();
        document.Selection()->InsertAfter(text);
        break;
      case 2:
        document.Bookmarks()->Add(name, *document.Range(start, end));
        break;
      case 3: {
        // A partner written again, as bookmark placement writes it.
        document.Bookmarks()->Item(name)->Select();
        document.Bookmarks()->Item(name)->Delete();
        document.Selection()->SetText(text);
        document.Bookmarks()->Add(name, *document.Selection()->Range());
        break;
      }
      case 4:
        document.Bookmarks()->Item(name)->Delete();
        break;
      default:
        document.Variables()->Add(name == "KEEP" ? "UNIT1" : "UNIT2", value);
    }
  });
}

// The libxml2 messages of reading `bytes` strictly, empty when there are none.
std::string StrictReading(const std::string& bytes) {
  std::string messages;
  xmlSetStructuredErrorFunc(&messages, [](void* context, xmlErrorPtr error) {
    *static_cast<std::string*>(context) += error->message ? error->message : "an error";
  });
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "part.xml", nullptr,
                                XML_PARSE_NONET);
  if (!doc && messages.empty()) messages = "not read";
  xmlFreeDoc(doc);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  return messages;
}

// The model's bookmarks as a file reads them: an end behind a cell's last paragraph end, or
// behind cell and row ends ("\a"), reads ahead of them, as no edit can remove those.
void ReadAsTheFileDoes(host::memory::DocumentData& data) {
  const std::u32string text = host::memory::DecodeUtf8(data.text);
  for (host::memory::BookmarkData& bookmark : data.bookmarks) {
    while (bookmark.end > bookmark.start) {
      const auto before = static_cast<std::size_t>(bookmark.end - 1);
      const bool table_end = text[before] == U'\a';
      const bool last_in_cell =
          text[before] == U'\r' && before + 1 < text.size() && text[before + 1] == U'\a';
      if (!table_end && !last_in_cell) break;
      --bookmark.end;
    }
  }
}

std::size_t Occurrences(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Leaves out the bookmarks named in more than one start marker of `body`: the file keeps
// every bookmark of such a name but the first unseen by the model, so one may come to light
// when the first one went or moved behind it.
void LeaveOutNamesTakenTwice(const std::string& body, host::memory::DocumentData& data) {
  std::erase_if(data.bookmarks, [&](const host::memory::BookmarkData& bookmark) {
    return Occurrences(body, "w:name=\"" + bookmark.name + "\"") > 1;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string body = Body(input);
  const std::string settings =
      input.ConsumeBool() ? "<w:zoom w:percent=\"100\"/><w:compat/><w:rsids/>" : "";
  const std::filesystem::path in = Folder() / "in.docx";
  const std::filesystem::path out = Folder() / "out.docx";
  std::filesystem::remove(out);
  docx::testing::WriteZip(in,
                          docx::testing::MinimalDocx(body, settings.empty() ? nullptr : &settings));
  std::shared_ptr<host::memory::MemoryDocument> document;
  try {
    document = docx::LoadDocx(in);
  } catch (const vb::Error& error) {
    fuzz::Check(false, "a package of sound parts loads", error.description() + "\n" + body);
  }
  host::memory::DocumentData loaded = document->Data();
  ReadAsTheFileDoes(loaded);
  fuzz::Check(loaded == document->Data(), "a loaded bookmark ends ahead of the ends of its cell",
              fuzz::Story(loaded) + "\n" + body);
  const auto model = host::memory::NewMemoryDocument(loaded);
  std::string story = body + "\nloaded: " + fuzz::Story(model->Data());

  for (int n = input.ConsumeIntegralInRange(1, 6); n > 0; --n) {
    const auto length = fuzz::CodePoints(model->Data().text);
    std::int32_t start = 0;
    std::int32_t end = 0;
    fuzz::PickStretch(input, length, start, end);
    const int kind = input.ConsumeIntegralInRange(0, 5);
    std::string text;
    for (int k = input.ConsumeIntegralInRange(0, 3); k > 0; --k) {
      text += input.PickValueInArray(fuzz::kTextPieces);
    }
    const std::string name(input.PickValueInArray(kNames));
    // Variable values without control characters, whose writing is the save path's own.
    const std::string value(input.PickValueInArray(kTexts));
    story += "\nedit " + std::to_string(kind) + " " + std::to_string(start) + ":" +
             std::to_string(end) + " " + fuzz::Delimited(text) + " " + name;
    const std::int32_t expected = Apply(*model, kind, start, end, text, name, value);
    fuzz::Check(Apply(*document, kind, start, end, text, name, value) == expected,
                "the host raises what the model raises", story);
  }

  try {
    docx::SaveDocx(out, *document);
  } catch (const vb::Error& error) {
    fuzz::CheckAllowed(error, {5}, "SaveDocx");
    fuzz::Check(error.description().starts_with("Cannot save the document: "),
                "only an edit the file cannot follow is refused", error.description());
    fuzz::Check(!std::filesystem::exists(out), "a refused save writes nothing", story);
    return 0;
  }
  const auto entries = docx::testing::ReadZip(out);
  for (const char* part : {"word/document.xml", "word/settings.xml"}) {
    const auto entry = entries.find(part);
    if (entry == entries.end()) continue;
    const std::string messages = StrictReading(entry->second);
    fuzz::Check(messages.empty(), "a strict reader reads every written part",
                std::string(part) + ": " + messages + "\n" + story + "\n" + entry->second);
  }
  const std::string& main = entries.at("word/document.xml");
  fuzz::Check(Occurrences(main, "\"begin\"") == Occurrences(main, "\"end\"") &&
                  main.find("orvel-") == std::string::npos,
              "every field is whole and nothing of the editing is left", story + "\n" + main);

  std::shared_ptr<host::memory::MemoryDocument> saved;
  try {
    saved = docx::LoadDocx(out);
  } catch (const vb::Error& error) {
    fuzz::Check(false, "a saved document loads again", error.description() + "\n" + story);
  }
  host::memory::DocumentData expected = model->Data();
  ReadAsTheFileDoes(expected);
  host::memory::DocumentData reloaded = saved->Data();
  LeaveOutNamesTakenTwice(body, expected);
  LeaveOutNamesTakenTwice(body, reloaded);
  fuzz::Check(reloaded.text == expected.text && reloaded.bookmarks == expected.bookmarks &&
                  reloaded.variables == expected.variables,
              "a saved document loads back as the model has it",
              story + "\nmodel: " + fuzz::Story(expected) + "\nreloaded: " + fuzz::Story(reloaded) +
                  "\n" + main);
  return 0;
}
