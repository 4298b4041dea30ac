// The in-memory document and application: the main text as chunked code points, a table of the
// stretches that follow edits (ranges handed out, the selection, bookmarks), the bookmark
// collection kept in name order and the variable collection kept in the order of adding, both
// in weighted sequences so that an index finds its item in O(log n), the variables found by
// name through a map.
#include "host/memory/memory_document.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "host/memory/anchor_table.h"
#include "host/memory/code_points.h"
#include "host/memory/follow_edit.h"
#include "host/memory/memory_errors.h"
#include "host/memory/text_store.h"
#include "host/memory/weighted_sequence.h"

namespace host::memory {

namespace {

constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();
// What the text holds at the position between two stories: a noncharacter, which no
// document file holds and no search or range reaches.
constexpr char32_t kBetweenStories = 0xFFFF;

using AnchorId = AnchorTable::Id;

struct BookmarkEntry;
struct VariableEntry;
// Both weigh 1 each, so that an offset is an index from 0.
using BookmarkSequence = WeightedSequence<std::shared_ptr<BookmarkEntry>>;
using VariableSequence = WeightedSequence<std::shared_ptr<VariableEntry>>;

struct BookmarkEntry {
  std::string name;
  AnchorId anchor = 0;
  BookmarkSequence::Handle place = BookmarkSequence::kEnd;  // in the collection
  bool deleted = false;
};

struct VariableEntry {
  std::string name;
  std::string value;
  VariableSequence::Handle place = VariableSequence::kEnd;  // in the collection
  bool deleted = false;
};

using BookmarkList = std::vector<std::shared_ptr<BookmarkEntry>>;

// The items of a sequence, in its order.
template <class Item>
std::vector<Item> all_of(const WeightedSequence<Item>& sequence) {
  std::vector<Item> all;
  all.reserve(sequence.size());
  for (auto at = sequence.First(); at != WeightedSequence<Item>::kEnd; at = sequence.Next(at)) {
    all.push_back(sequence[at]);
  }
  return all;
}

class DocumentImpl;

class RangeImpl final : public host::Range {
 public:
  RangeImpl(std::shared_ptr<DocumentImpl> document, Extent extent);
  ~RangeImpl() override;

  std::string Text() const override;
  std::int32_t Start() const override;
  std::int32_t End() const override;
  void Select() override;
  bool FindExecute(std::string_view text) override;

 private:
  std::shared_ptr<DocumentImpl> document_;
  AnchorId anchor_;
  bool has_hit_ = false;  // a search has found something: the next one starts behind it
};

class BookmarkImpl final : public host::Bookmark {
 public:
  BookmarkImpl(std::shared_ptr<DocumentImpl> document, std::shared_ptr<BookmarkEntry> entry)
      : document_(std::move(document)), entry_(std::move(entry)) {}

  std::string Name() const override;
  std::shared_ptr<host::Range> Range() const override;
  void Select() override;
  void Delete() override;

 private:
  const BookmarkEntry& live() const;

  std::shared_ptr<DocumentImpl> document_;
  std::shared_ptr<BookmarkEntry> entry_;
};

// The document's bookmarks, or those of its selection.
class BookmarksImpl final : public host::Bookmarks {
 public:
  BookmarksImpl(std::shared_ptr<DocumentImpl> document, bool of_selection)
      : document_(std::move(document)), of_selection_(of_selection) {}

  std::int32_t Count() const override;
  std::shared_ptr<host::Bookmark> Item(std::int32_t index) const override;
  std::shared_ptr<host::Bookmark> Item(std::string_view name) const override;
  std::shared_ptr<host::Bookmark> Add(std::string_view name, const host::Range& range) override;
  std::vector<std::shared_ptr<host::Bookmark>> Enumerate() const override;

 private:
  std::shared_ptr<host::Bookmark> handle(std::shared_ptr<BookmarkEntry> entry) const;

  std::shared_ptr<DocumentImpl> document_;
  bool of_selection_;
};

class VariableImpl final : public host::Variable {
 public:
  VariableImpl(std::shared_ptr<DocumentImpl> document, std::shared_ptr<VariableEntry> entry)
      : document_(std::move(document)), entry_(std::move(entry)) {}

  std::string Name() const override { return live().name; }
  std::string Value() const override { return live().value; }
  void SetValue(std::string_view value) override;
  void Delete() override;

 private:
  VariableEntry& live() const;

  std::shared_ptr<DocumentImpl> document_;
  std::shared_ptr<VariableEntry> entry_;
};

class VariablesImpl final : public host::Variables {
 public:
  explicit VariablesImpl(std::shared_ptr<DocumentImpl> document) : document_(std::move(document)) {}

  std::int32_t Count() const override;
  std::shared_ptr<host::Variable> Item(std::int32_t index) const override;
  std::shared_ptr<host::Variable> Item(std::string_view name) const override;
  std::shared_ptr<host::Variable> Add(std::string_view name, std::string_view value) override;
  std::vector<std::shared_ptr<host::Variable>> Enumerate() const override;

 private:
  std::shared_ptr<host::Variable> handle(std::shared_ptr<VariableEntry> entry) const {
    return std::make_shared<VariableImpl>(document_, std::move(entry));
  }

  std::shared_ptr<DocumentImpl> document_;
};

class SelectionImpl final : public host::Selection {
 public:
  explicit SelectionImpl(std::shared_ptr<DocumentImpl> document) : document_(std::move(document)) {}

  std::shared_ptr<host::Range> Range() override;
  std::string Text() const override;
  void SetText(std::string_view text) override;
  void Delete() override;
  void InsertAfter(std::string_view text) override;
  std::shared_ptr<host::Bookmarks> Bookmarks() override;
  std::shared_ptr<host::Range> GoTo(std::int32_t what, std::string_view name) override;

 private:
  std::shared_ptr<DocumentImpl> document_;
};

class DocumentImpl final : public MemoryDocument,
                           public std::enable_shared_from_this<DocumentImpl> {
 public:
  // `text` holds the main text and the other stories, each behind a position of its own;
  // `story_ends` the end of each, the main text's first.
  DocumentImpl(TextStore text, std::vector<std::int32_t> story_ends)
      : text_(std::move(text)),
        story_ends_(std::move(story_ends)),
        selection_(anchors_.Add(Extent{})) {}

  // host::Document and MemoryDocument.
  std::shared_ptr<host::Range> Content() override {
    return NewRange(Extent{0, story_ends_.front()});
  }
  std::shared_ptr<host::Range> Range(std::int32_t start, std::int32_t end) override {
    const Extent extent = Checked(start, end);
    if (extent.end > story_ends_.front()) throw value_out_of_range();
    return NewRange(extent);
  }
  std::shared_ptr<host::Bookmarks> Bookmarks() override {
    return std::make_shared<BookmarksImpl>(shared_from_this(), false);
  }
  std::shared_ptr<host::Variables> Variables() override {
    return std::make_shared<VariablesImpl>(shared_from_this());
  }
  std::shared_ptr<host::Selection> Selection() override {
    return std::make_shared<SelectionImpl>(shared_from_this());
  }
  DocumentData Data() const override;
  // Takes the selection, bookmarks and variables of data that has been checked.
  void Load(const DocumentData& data);
  void SetEditListener(EditListener listener) override { listener_ = std::move(listener); }

  // The text and positions.
  std::int32_t length() const { return static_cast<std::int32_t>(text_.size()); }
  std::string TextOf(Extent extent) const {
    return EncodeUtf8(text_.Substr(static_cast<std::size_t>(extent.start),
                                   static_cast<std::size_t>(extent.end - extent.start)));
  }
  // The stretch from start to end; raises value_out_of_range() unless it lies in one story.
  Extent Checked(std::int64_t start, std::int64_t end) const {
    if (start < 0 || start > end || end > length()) throw value_out_of_range();
    const std::size_t story = StoryAt(static_cast<std::int32_t>(start));
    if (story == story_ends_.size() || end > story_ends_[story]) throw value_out_of_range();
    return Extent{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
  }
  // The story that holds `position` (its end included), or the count of stories for the
  // position between two stories.
  std::size_t StoryAt(std::int32_t position) const {
    const auto it = std::lower_bound(story_ends_.begin(), story_ends_.end(), position);
    const auto story = static_cast<std::size_t>(it - story_ends_.begin());
    const std::int32_t story_start = story == 0 ? 0 : story_ends_[story - 1] + 1;
    return it == story_ends_.end() || position < story_start ? story_ends_.size() : story;
  }
  // The first occurrence of `needle` at or behind `from` that ends in the story of `from`.
  std::optional<Extent> Find(std::u32string_view needle, std::int32_t from) const {
    const std::size_t story = StoryAt(from);
    if (story == story_ends_.size()) return std::nullopt;
    const std::size_t at = text_.Find(needle, static_cast<std::size_t>(from));
    if (at == TextStore::npos ||
        at + needle.size() > static_cast<std::size_t>(story_ends_[story])) {
      return std::nullopt;
    }
    return Extent{static_cast<std::int32_t>(at), static_cast<std::int32_t>(at + needle.size())};
  }

  // The stretches that follow edits.
  AnchorTable& anchors() { return anchors_; }
  std::shared_ptr<host::Range> NewRange(Extent extent) {
    return std::make_shared<RangeImpl>(shared_from_this(), extent);
  }

  // The selection.
  Extent selection() const { return anchors_.Get(selection_); }
  void Select(Extent extent) {
    anchors_.Set(selection_, extent);
    ++generation_;
  }
  // Replaces `stretch` by `text` as the selection operations do: the selection then runs
  // from where it started to the end of the new text. Raises vb::overflow() when the text
  // would grow past 2,147,483,647 characters.
  void EditAtSelection(Extent stretch, std::string_view text);
  // Stray bytes (those that were not UTF-8) that an edit has brought together at `join` so
  // that their bytes now read as a character become that character, as the text's UTF-8
  // reads it, and the stretches follow as they follow an edit: the text is always what its
  // UTF-8 form reads back, so that its data makes the same document again.
  void JoinStrayBytes(std::int32_t join);

  // Bookmarks, in name order.
  std::size_t bookmark_count() const { return bookmarks_.size(); }
  // The bookmark at `index` from 0, below the count.
  std::shared_ptr<BookmarkEntry> BookmarkAt(std::size_t index) const {
    return bookmarks_[bookmarks_.Find(static_cast<std::int64_t>(index))];
  }
  BookmarkList AllBookmarks() const { return all_of(bookmarks_); }
  // Those that lie within the selection, as Selection.Bookmarks counts them.
  const BookmarkList& bookmarks_in_selection() const;
  bool in_selection(const BookmarkEntry& entry) const;
  std::shared_ptr<BookmarkEntry> FindBookmark(std::string_view name) const;
  std::shared_ptr<BookmarkEntry> AddBookmark(std::string_view name, Extent extent);
  void DeleteBookmark(BookmarkEntry& entry);
  Extent extent_of(const BookmarkEntry& entry) const { return anchors_.Get(entry.anchor); }

  // Variables, in the order of adding.
  std::size_t variable_count() const { return variables_.size(); }
  // The variable at `index` from 0, below the count.
  std::shared_ptr<VariableEntry> VariableAt(std::size_t index) const {
    return variables_[variables_.Find(static_cast<std::int64_t>(index))];
  }
  std::vector<std::shared_ptr<VariableEntry>> AllVariables() const { return all_of(variables_); }
  std::shared_ptr<VariableEntry> FindVariable(std::string_view name) const {
    const auto found = variables_by_name_.find(name);
    return found == variables_by_name_.end() ? nullptr : found->second;
  }
  // A variable of a name that is not taken, at the end of the collection.
  std::shared_ptr<VariableEntry> AddVariable(std::string_view name, std::string_view value);
  void DeleteVariable(VariableEntry& entry);

 private:
  // The first bookmark whose name does not come before `name`, or kEnd.
  BookmarkSequence::Handle bookmark_position(std::string_view name) const {
    return bookmarks_.PartitionPoint(
        [name](const auto& entry) { return std::string_view(entry->name) < name; });
  }

  TextStore text_;
  std::vector<std::int32_t> story_ends_;  // where each story ends, the main text's first
  AnchorTable anchors_;
  AnchorId selection_;
  BookmarkSequence bookmarks_;
  VariableSequence variables_;
  std::map<std::string, std::shared_ptr<VariableEntry>, std::less<>> variables_by_name_;
  EditListener listener_;
  std::uint64_t generation_ = 0;  // counts changes of the selection and the bookmarks
  mutable BookmarkList selection_bookmarks_;
  mutable std::optional<std::uint64_t> selection_bookmarks_generation_;
};

// --- DocumentImpl ---

DocumentData DocumentImpl::Data() const {
  DocumentData data;
  data.text = EncodeUtf8(text_.Substr(0, static_cast<std::size_t>(story_ends_.front())));
  for (std::size_t story = 1; story < story_ends_.size(); ++story) {
    const auto start = static_cast<std::size_t>(story_ends_[story - 1] + 1);
    data.stories.push_back(
        EncodeUtf8(text_.Substr(start, static_cast<std::size_t>(story_ends_[story]) - start)));
  }
  const Extent selected = selection();
  data.selection_start = selected.start;
  data.selection_end = selected.end;
  data.bookmarks.reserve(bookmarks_.size());
  for (const auto& entry : AllBookmarks()) {
    const Extent extent = extent_of(*entry);
    data.bookmarks.push_back(BookmarkData{entry->name, extent.start, extent.end});
  }
  data.variables.reserve(variables_.size());
  for (const auto& entry : AllVariables()) {
    data.variables.push_back(VariableData{entry->name, entry->value});
  }
  return data;
}

void DocumentImpl::Load(const DocumentData& data) {
  Select(Extent{data.selection_start, data.selection_end});
  std::vector<const BookmarkData*> by_name;
  for (const BookmarkData& bookmark : data.bookmarks) by_name.push_back(&bookmark);
  std::sort(by_name.begin(), by_name.end(),
            [](const auto* left, const auto* right) { return left->name < right->name; });
  for (const BookmarkData* bookmark : by_name) {
    AddBookmark(bookmark->name, Extent{bookmark->start, bookmark->end});
  }
  for (const VariableData& variable : data.variables) AddVariable(variable.name, variable.value);
}

void DocumentImpl::EditAtSelection(Extent stretch, std::string_view text) {
  const std::u32string inserted = DecodeUtf8(text);
  const std::int64_t new_length =
      std::int64_t{length()} - (stretch.end - stretch.start) + std::int64_t(inserted.size());
  if (new_length > kMaxLength) throw vb::overflow();
  const auto inserted_length = static_cast<std::int32_t>(inserted.size());
  const std::int32_t selection_start = selection().start;
  const bool changes = stretch.start != stretch.end || inserted_length != 0;
  if (changes) {
    // The story it lies in grows or shrinks; those behind it move.
    const std::size_t story = StoryAt(stretch.start);
    if (story == story_ends_.size() || stretch.end > story_ends_[story]) {
      throw value_out_of_range();
    }
    text_.Replace(static_cast<std::size_t>(stretch.start), static_cast<std::size_t>(stretch.end),
                  inserted);
    anchors_.Follow(Edit{stretch.start, stretch.end, inserted_length});
    const std::int32_t difference = inserted_length - (stretch.end - stretch.start);
    for (std::size_t later = story; later < story_ends_.size(); ++later) {
      story_ends_[later] += difference;
    }
  }
  Select(Extent{selection_start, stretch.start + inserted_length});
  if (changes && listener_) listener_(stretch.start, stretch.end, text);
  if (!changes) return;
  // The new text's end first, so that its start is still where it was.
  const std::int32_t new_end = stretch.start + inserted_length;
  JoinStrayBytes(new_end);
  if (stretch.start != new_end) JoinStrayBytes(stretch.start);
}

void DocumentImpl::JoinStrayBytes(std::int32_t join) {
  // A character is at most four bytes, so the stray bytes that can meet to make one lie
  // within three positions of the join, in the join's own story.
  constexpr std::int32_t kReach = 3;
  const std::size_t story = StoryAt(join);
  const std::int32_t story_start = story == 0 ? 0 : story_ends_[story - 1] + 1;
  const std::int32_t start = std::max(story_start, join - kReach);
  const std::int32_t end = std::min(story_ends_[story], join + kReach);
  const std::u32string before =
      text_.Substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  const std::string bytes = EncodeUtf8(before);
  const std::u32string after = DecodeUtf8(bytes);
  if (after == before) return;
  // Only the stretch that reads otherwise changes: what lies around it keeps its positions.
  std::size_t same_front = 0;
  const std::size_t shorter = std::min(before.size(), after.size());
  while (same_front < shorter && before[same_front] == after[same_front]) ++same_front;
  std::size_t same_back = 0;
  while (same_back < shorter - same_front &&
         before[before.size() - 1 - same_back] == after[after.size() - 1 - same_back]) {
    ++same_back;
  }
  const Edit edit{start + static_cast<std::int32_t>(same_front),
                  end - static_cast<std::int32_t>(same_back),
                  static_cast<std::int32_t>(after.size() - same_front - same_back)};
  const std::u32string joined = after.substr(same_front, after.size() - same_front - same_back);
  text_.Replace(static_cast<std::size_t>(edit.start), static_cast<std::size_t>(edit.end), joined);
  anchors_.Follow(edit);
  const std::int32_t difference = edit.length - (edit.end - edit.start);
  for (std::size_t later = story; later < story_ends_.size(); ++later) {
    story_ends_[later] += difference;
  }
  ++generation_;
  if (listener_) listener_(edit.start, edit.end, EncodeUtf8(joined));
}

const BookmarkList& DocumentImpl::bookmarks_in_selection() const {
  if (selection_bookmarks_generation_ == generation_) return selection_bookmarks_;
  selection_bookmarks_.clear();
  for (auto at = bookmarks_.First(); at != BookmarkSequence::kEnd; at = bookmarks_.Next(at)) {
    if (in_selection(*bookmarks_[at])) selection_bookmarks_.push_back(bookmarks_[at]);
  }
  selection_bookmarks_generation_ = generation_;
  return selection_bookmarks_;
}

bool DocumentImpl::in_selection(const BookmarkEntry& entry) const {
  const Extent selected = selection();
  const Extent extent = extent_of(entry);
  return selected.start == selected.end
             ? extent.start <= selected.start && selected.start <= extent.end
             : selected.start <= extent.start && extent.end <= selected.end;
}

std::shared_ptr<BookmarkEntry> DocumentImpl::FindBookmark(std::string_view name) const {
  const auto at = bookmark_position(name);
  if (at == BookmarkSequence::kEnd || bookmarks_[at]->name != name) return nullptr;
  return bookmarks_[at];
}

std::shared_ptr<BookmarkEntry> DocumentImpl::AddBookmark(std::string_view name, Extent extent) {
  if (name.empty()) throw bad_bookmark_name();
  ++generation_;
  const auto at = bookmark_position(name);
  if (at != BookmarkSequence::kEnd && bookmarks_[at]->name == name) {
    anchors_.Set(bookmarks_[at]->anchor, extent);
    return bookmarks_[at];
  }
  auto entry = std::make_shared<BookmarkEntry>();
  entry->name = std::string(name);
  bookmarks_.Reserve(1);
  entry->anchor = anchors_.Add(extent);
  entry->place = bookmarks_.Insert(at, entry, 1);
  return entry;
}

void DocumentImpl::DeleteBookmark(BookmarkEntry& entry) {
  ++generation_;
  bookmarks_.Erase(entry.place);
  anchors_.Free(entry.anchor);
  entry.deleted = true;
}

std::shared_ptr<VariableEntry> DocumentImpl::AddVariable(std::string_view name,
                                                         std::string_view value) {
  auto entry = std::make_shared<VariableEntry>();
  entry->name = std::string(name);
  entry->value = std::string(value);
  variables_.Reserve(1);
  variables_by_name_.emplace(entry->name, entry);
  entry->place = variables_.Insert(VariableSequence::kEnd, entry, 1);
  return entry;
}

void DocumentImpl::DeleteVariable(VariableEntry& entry) {
  variables_.Erase(entry.place);
  variables_by_name_.erase(entry.name);
  entry.deleted = true;
}

// --- RangeImpl ---

RangeImpl::RangeImpl(std::shared_ptr<DocumentImpl> document, Extent extent)
    : document_(std::move(document)), anchor_(document_->anchors().Add(extent)) {}

RangeImpl::~RangeImpl() { document_->anchors().Free(anchor_); }

std::string RangeImpl::Text() const { return document_->TextOf(document_->anchors().Get(anchor_)); }
std::int32_t RangeImpl::Start() const { return document_->anchors().Get(anchor_).start; }
std::int32_t RangeImpl::End() const { return document_->anchors().Get(anchor_).end; }
void RangeImpl::Select() { document_->Select(document_->anchors().Get(anchor_)); }

bool RangeImpl::FindExecute(std::string_view text) {
  const std::u32string needle = DecodeUtf8(text);
  if (needle.empty()) return false;
  const Extent extent = document_->anchors().Get(anchor_);
  const std::optional<Extent> hit = document_->Find(needle, has_hit_ ? extent.end : extent.start);
  if (!hit) return false;
  document_->anchors().Set(anchor_, *hit);
  has_hit_ = true;
  return true;
}

// --- BookmarkImpl ---

const BookmarkEntry& BookmarkImpl::live() const {
  if (entry_->deleted) throw object_deleted();
  return *entry_;
}
std::string BookmarkImpl::Name() const { return live().name; }
std::shared_ptr<host::Range> BookmarkImpl::Range() const {
  return document_->NewRange(document_->extent_of(live()));
}
void BookmarkImpl::Select() { document_->Select(document_->extent_of(live())); }
void BookmarkImpl::Delete() {
  live();
  document_->DeleteBookmark(*entry_);
}

// --- BookmarksImpl ---

std::shared_ptr<host::Bookmark> BookmarksImpl::handle(std::shared_ptr<BookmarkEntry> entry) const {
  return std::make_shared<BookmarkImpl>(document_, std::move(entry));
}
std::int32_t BookmarksImpl::Count() const {
  return static_cast<std::int32_t>(of_selection_ ? document_->bookmarks_in_selection().size()
                                                 : document_->bookmark_count());
}
std::shared_ptr<host::Bookmark> BookmarksImpl::Item(std::int32_t index) const {
  if (index < 1 || index > Count()) throw missing_member();
  const auto at = static_cast<std::size_t>(index - 1);
  return handle(of_selection_ ? document_->bookmarks_in_selection()[at]
                              : document_->BookmarkAt(at));
}
std::shared_ptr<host::Bookmark> BookmarksImpl::Item(std::string_view name) const {
  std::shared_ptr<BookmarkEntry> entry = document_->FindBookmark(name);
  if (entry && of_selection_ && !document_->in_selection(*entry)) entry = nullptr;
  if (!entry) throw missing_member();
  return handle(std::move(entry));
}
std::shared_ptr<host::Bookmark> BookmarksImpl::Add(std::string_view name,
                                                   const host::Range& range) {
  const Extent extent = document_->Checked(range.Start(), range.End());
  return handle(document_->AddBookmark(name, extent));
}
std::vector<std::shared_ptr<host::Bookmark>> BookmarksImpl::Enumerate() const {
  std::vector<std::shared_ptr<host::Bookmark>> all;
  for (const auto& entry :
       of_selection_ ? document_->bookmarks_in_selection() : document_->AllBookmarks()) {
    all.push_back(handle(entry));
  }
  return all;
}

// --- VariableImpl and VariablesImpl ---

VariableEntry& VariableImpl::live() const {
  if (entry_->deleted) throw object_deleted();
  return *entry_;
}
void VariableImpl::SetValue(std::string_view value) { live().value = std::string(value); }
void VariableImpl::Delete() { document_->DeleteVariable(live()); }

std::int32_t VariablesImpl::Count() const {
  return static_cast<std::int32_t>(document_->variable_count());
}
std::shared_ptr<host::Variable> VariablesImpl::Item(std::int32_t index) const {
  if (index < 1 || static_cast<std::size_t>(index) > document_->variable_count()) {
    throw missing_member();
  }
  return handle(document_->VariableAt(static_cast<std::size_t>(index - 1)));
}
std::shared_ptr<host::Variable> VariablesImpl::Item(std::string_view name) const {
  std::shared_ptr<VariableEntry> entry = document_->FindVariable(name);
  if (!entry) throw missing_member();
  return handle(std::move(entry));
}
std::shared_ptr<host::Variable> VariablesImpl::Add(std::string_view name, std::string_view value) {
  if (name.empty()) throw vb::invalid_procedure_call();
  if (document_->FindVariable(name)) throw variable_exists();
  return handle(document_->AddVariable(name, value));
}
std::vector<std::shared_ptr<host::Variable>> VariablesImpl::Enumerate() const {
  std::vector<std::shared_ptr<host::Variable>> all;
  for (const auto& entry : document_->AllVariables()) all.push_back(handle(entry));
  return all;
}

// --- SelectionImpl ---

std::shared_ptr<host::Range> SelectionImpl::Range() {
  return document_->NewRange(document_->selection());
}
std::string SelectionImpl::Text() const { return document_->TextOf(document_->selection()); }
void SelectionImpl::SetText(std::string_view text) {
  document_->EditAtSelection(document_->selection(), text);
}
void SelectionImpl::Delete() { document_->EditAtSelection(document_->selection(), {}); }
void SelectionImpl::InsertAfter(std::string_view text) {
  const std::int32_t end = document_->selection().end;
  document_->EditAtSelection(Extent{end, end}, text);
}
std::shared_ptr<host::Bookmarks> SelectionImpl::Bookmarks() {
  return std::make_shared<BookmarksImpl>(document_, true);
}
std::shared_ptr<host::Range> SelectionImpl::GoTo(std::int32_t what, std::string_view name) {
  if (what != kGoToBookmark) throw vb::invalid_procedure_call();
  const std::shared_ptr<BookmarkEntry> entry = document_->FindBookmark(name);
  if (!entry) throw bookmark_not_found();
  const Extent extent = document_->extent_of(*entry);
  document_->Select(extent);
  return document_->NewRange(extent);
}

// --- Building a document from data ---

std::string outside_text(const std::string& field, std::int64_t value, std::int64_t length) {
  return field + " " + std::to_string(value) + " lies outside the text of length " +
         std::to_string(length);
}

// `story_ends`: where each story ends, the main text's first.
void check_stretch(const std::string& field, std::int64_t start, std::int64_t end,
                   const std::vector<std::int32_t>& story_ends) {
  const std::int64_t length = story_ends.back();
  if (start < 0 || start > length)
    throw invalid_document(outside_text(field + ".start", start, length));
  if (end < 0 || end > length) throw invalid_document(outside_text(field + ".end", end, length));
  if (start > end) {
    throw invalid_document(field + ".start " + std::to_string(start) + " lies behind " + field +
                           ".end " + std::to_string(end));
  }
  const auto story = std::lower_bound(story_ends.begin(), story_ends.end(), start);
  const std::int64_t story_start = story == story_ends.begin() ? 0 : *(story - 1) + 1;
  if (start < story_start || end > *story) {
    throw invalid_document(field + " " + std::to_string(start) + ".." + std::to_string(end) +
                           " does not lie in one story");
  }
}

template <typename Item>
void check_names(const std::vector<Item>& items, const std::string& field) {
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string name_field = field + "[" + std::to_string(i) + "].name";
    if (items[i].name.empty()) throw invalid_document(name_field + " is empty");
    if (!seen.insert(items[i].name).second) {
      throw invalid_document(name_field + " \"" + items[i].name + "\" is repeated");
    }
  }
}

// --- The application ---

class MemoryApplicationImpl final : public MemoryApplication {
 public:
  std::shared_ptr<host::Selection> Selection() override {
    return ActiveMemoryDocument()->Selection();
  }
  std::shared_ptr<host::Document> ActiveDocument() override { return ActiveMemoryDocument(); }

  void Open(std::shared_ptr<MemoryDocument> document) override {
    if (std::find(open_.begin(), open_.end(), document) == open_.end()) open_.push_back(document);
    active_ = std::move(document);
  }
  void Activate(const MemoryDocument& document) override { active_ = *position(document); }
  void Close(const MemoryDocument& document) override {
    const auto at = position(document);
    const bool was_active = *at == active_;
    open_.erase(at);
    if (was_active) active_ = open_.empty() ? nullptr : open_.back();
  }
  std::shared_ptr<MemoryDocument> ActiveMemoryDocument() const override {
    if (!active_) throw no_document();
    return active_;
  }

 private:
  std::vector<std::shared_ptr<MemoryDocument>>::iterator position(const MemoryDocument& document) {
    const auto at = std::find_if(open_.begin(), open_.end(),
                                 [&](const auto& held) { return held.get() == &document; });
    if (at == open_.end()) throw missing_member();
    return at;
  }

  std::vector<std::shared_ptr<MemoryDocument>> open_;  // in the order opened
  std::shared_ptr<MemoryDocument> active_;
};

}  // namespace

std::shared_ptr<MemoryDocument> NewMemoryDocument(const DocumentData& data) {
  return NewMemoryDocument(data, TextStore::FromUtf8(data.text));
}

std::shared_ptr<MemoryDocument> NewMemoryDocument(const DocumentData& data, TextStore text) {
  std::vector<std::int32_t> story_ends;
  const auto end_story = [&] {
    if (static_cast<std::int64_t>(text.size()) > kMaxLength) {
      throw invalid_document("text is longer than 2147483647 characters");
    }
    story_ends.push_back(static_cast<std::int32_t>(text.size()));
  };
  end_story();
  for (const std::string& story : data.stories) {
    // The position between two stories holds a character no story holds.
    const char32_t between = kBetweenStories;
    text.Append(std::u32string_view(&between, 1));
    text.AppendUtf8(story);
    end_story();
  }
  check_stretch("selection", data.selection_start, data.selection_end, story_ends);
  for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
    const BookmarkData& bookmark = data.bookmarks[i];
    check_stretch("bookmarks[" + std::to_string(i) + "]", bookmark.start, bookmark.end, story_ends);
  }
  check_names(data.bookmarks, "bookmarks");
  check_names(data.variables, "variables");

  auto document = std::make_shared<DocumentImpl>(std::move(text), std::move(story_ends));
  document->Load(data);
  return document;
}

std::shared_ptr<MemoryApplication> NewMemoryApplication() {
  return std::make_shared<MemoryApplicationImpl>();
}

}  // namespace host::memory
