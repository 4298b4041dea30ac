// Reading and writing the in-memory document as .json, with nlohmann-json. Every field is
// checked for its type here; positions and names are checked by NewMemoryDocument.
#include "host/memory/json_document.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "files/save_file.h"
#include "host/memory/memory_errors.h"

namespace host::memory {

namespace {

using Json = nlohmann::ordered_json;

// nlohmann-json's message without its "[json.exception...] " prefix.
std::string plain_message(const Json::exception& error) {
  const std::string what = error.what();
  const std::size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

void check_fields(const Json& object, const std::string& field,
                  std::initializer_list<std::string_view> known) {
  for (const auto& item : object.items()) {
    bool is_known = false;
    for (const std::string_view name : known) is_known = is_known || item.key() == name;
    if (!is_known) {
      throw invalid_document((field.empty() ? "" : field + " has an ") + "unknown field \"" +
                             item.key() + "\"");
    }
  }
}

const Json& member(const Json& object, const std::string& parent, const char* name) {
  const auto found = object.find(name);
  const std::string field = parent.empty() ? name : parent + "." + name;
  if (found == object.end()) throw invalid_document(field + " is missing");
  return *found;
}

std::string text_field(const Json& object, const std::string& parent, const char* name) {
  const Json& value = member(object, parent, name);
  if (!value.is_string()) {
    throw invalid_document((parent.empty() ? name : parent + "." + name) + " is not a text");
  }
  return value.get<std::string>();
}

std::int32_t position_field(const Json& object, const std::string& parent, const char* name) {
  const Json& value = member(object, parent, name);
  const std::string field = parent + "." + name;
  if (!value.is_number_integer()) throw invalid_document(field + " is not a whole number");
  const bool fits =
      value.is_number_unsigned()
          ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
          : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits) throw invalid_document(field + " " + value.dump() + " is out of range");
  return static_cast<std::int32_t>(value.get<std::int64_t>());
}

const Json& object_at(const Json& value, const std::string& field) {
  if (!value.is_object()) throw invalid_document(field + " is not an object");
  return value;
}

const Json* optional_array(const Json& root, const char* name) {
  const auto found = root.find(name);
  if (found == root.end()) return nullptr;
  if (!found->is_array()) throw invalid_document(std::string(name) + " is not an array");
  return &*found;
}

DocumentData document_data(const Json& root) {
  object_at(root, "the document");
  check_fields(root, "", {"text", "selection", "bookmarks", "variables", "messages"});
  DocumentData data;
  data.text = text_field(root, "", "text");
  if (const auto selection = root.find("selection"); selection != root.end()) {
    check_fields(object_at(*selection, "selection"), "selection", {"start", "end"});
    data.selection_start = position_field(*selection, "selection", "start");
    data.selection_end = position_field(*selection, "selection", "end");
  }
  if (const Json* bookmarks = optional_array(root, "bookmarks")) {
    for (std::size_t i = 0; i < bookmarks->size(); ++i) {
      const std::string field = "bookmarks[" + std::to_string(i) + "]";
      const Json& item = object_at((*bookmarks)[i], field);
      check_fields(item, field, {"name", "start", "end"});
      data.bookmarks.push_back(BookmarkData{text_field(item, field, "name"),
                                            position_field(item, field, "start"),
                                            position_field(item, field, "end")});
    }
  }
  if (const Json* variables = optional_array(root, "variables")) {
    for (std::size_t i = 0; i < variables->size(); ++i) {
      const std::string field = "variables[" + std::to_string(i) + "]";
      const Json& item = object_at((*variables)[i], field);
      check_fields(item, field, {"name", "value"});
      data.variables.push_back(
          VariableData{text_field(item, field, "name"), text_field(item, field, "value")});
    }
  }
  return data;
}

// A pass over the text before it is built that refuses what the library would take
// silently or raise past its parse errors: a key given twice in one object (the library
// keeps the last) and a number beyond a double. The problem names the place, as
// "bookmarks[0]".
class StrictReader final : public nlohmann::json_sax<Json> {
 public:
  std::string problem;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    Value();
    open_.push_back(Level{Place(), true, 0, {}, {}});
    return true;
  }
  bool key(string_t& name) override {
    Level& level = open_.back();
    if (!level.keys.insert(name).second) {
      problem = (level.place.empty() ? "the document" : level.place) + " has the field \"" + name +
                "\" twice";
      return false;
    }
    level.key = name;
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Value();
    open_.push_back(Level{Place(), false, 0, {}, {}});
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    problem = "not JSON: " + plain_message(error);
    return false;
  }

 private:
  struct Level {
    std::string place;  // "" for the document, "selection", "bookmarks[2]"
    bool object;
    std::size_t items;  // of an array, those read so far
    std::set<std::string> keys;
    std::string key;  // the key of the value read next
  };

  // The place of the value that comes next.
  std::string Place() const {
    if (open_.empty()) return {};
    const Level& level = open_.back();
    if (level.object) return level.place.empty() ? level.key : level.place + "." + level.key;
    return level.place + "[" + std::to_string(level.items - 1) + "]";
  }
  // Counts a value into the array that holds it.
  bool Value() {
    if (!open_.empty() && !open_.back().object) ++open_.back().items;
    return true;
  }

  std::vector<Level> open_;
};

Json message_json(const vb::ScriptedMessageBox::Record& record) {
  Json message;
  message["prompt"] = record.request.prompt;
  message["caption"] = record.request.title ? Json(*record.request.title) : Json(nullptr);
  message["buttons"] = record.request.buttons == vb::MsgBoxButtons::kOkCancel ? "OKCancel" : "OK";
  message["answer"] = record.answer == vb::MsgBoxResult::kCancel ? "Cancel" : "OK";
  return message;
}

}  // namespace

std::shared_ptr<MemoryDocument> ParseJsonDocument(std::string_view json) {
  StrictReader reader;
  if (!Json::sax_parse(json, &reader)) throw invalid_document(reader.problem);
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& error) {
    throw invalid_document("not JSON: " + plain_message(error));
  }
  return NewMemoryDocument(document_data(root));
}

std::shared_ptr<MemoryDocument> LoadJsonDocument(const std::filesystem::path& path) {
  std::string content;
  try {
    content = files::ReadRegularFile(path.string());
  } catch (const files::FileError& error) {
    throw read_error(error);
  }
  return ParseJsonDocument(content);
}

std::string FormatJsonDocument(const DocumentData& data,
                               const std::vector<vb::ScriptedMessageBox::Record>& messages) {
  Json root;
  root["text"] = data.text;
  root["selection"] = {{"start", data.selection_start}, {"end", data.selection_end}};
  root["bookmarks"] = Json::array();
  for (const BookmarkData& bookmark : data.bookmarks) {
    root["bookmarks"].push_back(
        {{"name", bookmark.name}, {"start", bookmark.start}, {"end", bookmark.end}});
  }
  root["variables"] = Json::array();
  for (const VariableData& variable : data.variables) {
    root["variables"].push_back({{"name", variable.name}, {"value", variable.value}});
  }
  root["messages"] = Json::array();
  for (const auto& record : messages) root["messages"].push_back(message_json(record));
  try {
    return root.dump(2) + "\n";
  } catch (const Json::type_error& error) {
    throw cannot_save(plain_message(error));
  }
}

void SaveJsonDocument(const std::filesystem::path& path, const DocumentData& data,
                      const std::vector<vb::ScriptedMessageBox::Record>& messages) {
  const std::string json = FormatJsonDocument(data, messages);
  try {
    files::SaveFile(path.string(), json);
  } catch (const files::FileError& error) {
    throw save_error(error);
  }
}

}  // namespace host::memory
