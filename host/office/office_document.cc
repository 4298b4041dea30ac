// A live Writer document through UNO: ranges as positions of the host's count that follow
// the host's edits, the view's selection, the office's bookmarks and User field masters.
#include "host/office/office_document.h"

#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/memory/code_points.h"
#include "host/memory/follow_edit.h"
#include "host/memory/memory_errors.h"
#include "host/office/text_index.h"
#include "host/office/uno_text.h"

namespace host::office {
namespace {

namespace uno = css::uno;
namespace text = css::text;
using css::beans::XPropertySet;
using css::container::XNameAccess;
using host::memory::Extent;

// Lets host objects read and change an open text document through UNO. A document object hands out
// ranges, selections, bookmarks and variables that share one state, which owns the office
// references, the text index and the last selection made. Edits pass through that state: the index
// replaces the text first, then the stretches held by live ranges are moved, so positions stay in
// step with the text. Bookmark and variable lists, by contrast, are asked of the office again at
// each call. Objects share ownership of the state, which refers back to ranges only weakly.
constexpr std::string_view kUserMaster = "com.sun.star.text.fieldmaster.User.";

// A stretch that a range holds; the document moves it at each of its edits.
struct Held {
  // Kept apart from the range object, so that an edit made through any other object of the
  // document can move it.
  Extent extent;
  bool searched = false;  // a search has hit: the next one starts behind the hit
};

// What the objects of one document share.
class State {
 public:
  // Stores the two references and reads nothing yet; the index, the bookmarks and the variables
  // are fetched when a call needs them.
  State(uno::Reference<css::frame::XController> controller,
        uno::Reference<text::XTextDocument> document)
      : controller_(std::move(controller)), document_(std::move(document)) {}

  // The text, read on first use: the variables alone need none of it.
  TextIndex& index() const {
    // Building the index reads the document, so the first call can be slow and can throw. `index_`
    // is mutable because const readers such as ExtentNamed may be the ones to trigger it.
    if (!index_) index_.emplace(document_);
    return *index_;
  }
  const uno::Reference<text::XTextDocument>& document() const { return document_; }

  // Registers a stretch to be moved by later edits. The caller gets the only lasting owner: once
  // its range is gone, the weak entry expires.
  std::shared_ptr<Held> Hold(Extent extent) {
    auto held = std::make_shared<Held>(Held{extent});
    // Expired entries are swept at each registration, so the list does not grow with every
    // short-lived range a loop creates. An edit merely skips them.
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [](const std::weak_ptr<Held>& h) { return h.expired(); }),
                held_.end());
    held_.push_back(held);
    return held;
  }

  // Replaces start..end by `text`; every held range follows. Returns the new text's length.
  std::int32_t Edit(std::int32_t start, std::int32_t end, std::string_view text) {
    // The remembered extent is not moved by edits, so it must go. It goes before the replacement,
    // which means that a replacement that throws leaves no stale extent behind either.
    made_.reset();
    // The length comes from the index, in the host's positions, and not from the size of `text`,
    // which counts bytes.
    const std::int32_t length = index().Replace(start, end, text);
    // Old stretch and new length together tell how far later text moves: 10..12 replaced by 5
    // positions is a growth of 3.
    const host::memory::Edit edit{start, end, length};
    for (const auto& weak : held_) {
      if (auto held = weak.lock()) held->extent = host::memory::FollowEdit(held->extent, edit);
    }
    return length;
  }

  // Accepts 0 <= start <= end <= length. With a length of 10, 10..10 is a valid empty stretch at
  // the very end, while 3..2 and 0..11 raise value_out_of_range.
  Extent Checked(std::int32_t start, std::int32_t end) const {
    if (start < 0 || start > end || end > index().length())
      throw host::memory::value_out_of_range();
    return {start, end};
  }

  // The selection, read from the office at every call: a macro or a listener may move it
  // while a run waits on its query.
  Extent Selected() {
    return InOffice("read the selection", [&] {
      const auto cursor =
          uno::Reference<text::XTextViewCursorSupplier>(controller_, uno::UNO_QUERY_THROW)
              ->getViewCursor();
      // Still the stretch the host selected last: its extent, without counting the way
      // there (two calls against some twenty).
      if (made_ && Covers(*made_, uno::Reference<text::XTextRange>(cursor, uno::UNO_QUERY_THROW))) {
        // No position is counted on this path. It holds because Edit drops `made_`, so the stored
        // numbers still fit the text.
        return made_->extent;
      }
      // Counted when the user or a macro moved the selection, or when nothing is remembered since
      // the last edit. The smaller position becomes the start, so callers can rely on start <=
      // end.
      const std::int32_t a = index().PositionOf(cursor->getStart());
      const std::int32_t b = index().PositionOf(cursor->getEnd());
      return Extent{std::min(a, b), std::max(a, b)};
    });
  }

  // Moves the view's selection to the stretch and remembers it for Selected(). The positions must
  // fit the current text, so after an edit the caller passes the new ones.
  void Select(Extent extent) {
    const auto range = index().RangeOf(extent.start, extent.end);
    InOffice("select", [&] {
      uno::Reference<css::view::XSelectionSupplier>(controller_, uno::UNO_QUERY_THROW)
          ->select(uno::Any(range));
      // Remembered only once the office has accepted the selection. If the text offers no
      // comparison interface, `compare` stays empty and Selected() counts positions instead.
      made_ = Made{extent, range,
                   uno::Reference<text::XTextRangeCompare>(range->getText(), uno::UNO_QUERY)};
    });
  }

  // Bookmarks: the office's, without the hidden ones, ordered by name.
  std::vector<std::string> BookmarkNames() const {
    return InOffice("read the bookmarks", [&] {
      const uno::Sequence<rtl::OUString> all = Bookmarks()->getElementNames();
      std::vector<std::string> names;
      for (const rtl::OUString& name : all) {
        // A leading underscore marks a bookmark as hidden, and GoTo refuses such names by the same
        // rule.
        if (!name.startsWith("_")) names.push_back(FromOffice(name));
      }
      // Sorted by byte value, so capitals come before small letters: "Zeta" precedes "alpha". The
      // numeric Item() of the bookmarks counts in this order.
      std::sort(names.begin(), names.end());
      return names;
    });
  }
  // Gives an empty reference for an unknown name instead of throwing, so that callers choose the
  // error: GoTo reports bookmark_not_found, ExtentNamed object_deleted. Hidden names are not
  // filtered here.
  uno::Reference<text::XTextContent> BookmarkNamed(std::string_view name) const {
    return InOffice("read a bookmark", [&] {
      const auto bookmarks = Bookmarks();
      const rtl::OUString office_name = ToOffice(name);
      if (!bookmarks->hasByName(office_name)) return uno::Reference<text::XTextContent>();
      return uno::Reference<text::XTextContent>(bookmarks->getByName(office_name),
                                                uno::UNO_QUERY_THROW);
    });
  }
  // Where the bookmark named `name` lies: as the walk of the text met its marks, else as
  // the office places its anchor (a handful of round trips, which a run would make for every
  // bookmark again and again).
  Extent ExtentNamed(const std::string& name) const {
    // Looked up by name at each call, so a bookmark object keeps no position of its own that an
    // edit could make stale.
    if (const auto place = index().BookmarkPlace(name)) return {place->first, place->second};
    const auto bookmark = BookmarkNamed(name);
    if (!bookmark.is()) throw host::memory::object_deleted();
    return ExtentOf(bookmark);
  }
  // The slow way, which counts both ends of the anchor through the index. ExtentNamed uses it when
  // the index has no place for the name.
  Extent ExtentOf(const uno::Reference<text::XTextContent>& bookmark) const {
    return InOffice("read where a bookmark lies", [&] {
      const auto anchor = bookmark->getAnchor();
      return Extent{index().PositionOf(anchor->getStart()), index().PositionOf(anchor->getEnd())};
    });
  }
  // Creates the bookmark over the extent, replacing one of the same name. The extent must already
  // be checked, as Add() does with Checked().
  uno::Reference<text::XTextContent> AddBookmark(std::string_view name, Extent extent) {
    const auto range = index().RangeOf(extent.start, extent.end);
    const auto bookmark = InOffice("add a bookmark", [&] {
      // The old bookmark has to go before the new one is inserted, since bookmarks are found by
      // name and two cannot share one.
      if (const auto old = BookmarkNamed(name); old.is()) RemoveBookmark(old, name);
      const auto made = uno::Reference<text::XTextContent>(
          Factory()->createInstance("com.sun.star.text.Bookmark"), uno::UNO_QUERY_THROW);
      uno::Reference<css::container::XNamed>(made, uno::UNO_QUERY_THROW)->setName(ToOffice(name));
      // The last argument makes the bookmark span the range; without it the bookmark would not
      // cover the text.
      range->getText()->insertTextContent(range, made, true);
      return made;
    });
    // The index keeps bookmark places of its own, so it is told about both ends once the office
    // holds the new bookmark. Otherwise ExtentNamed could go on answering from what it knew
    // before.
    index().BookmarksChanged(extent.start, name);
    index().BookmarksChanged(extent.end, name);
    return bookmark;
  }
  // The index hears of the removal only after the office has done it; if the office throws, the
  // index is left as it was.
  void RemoveBookmark(const uno::Reference<text::XTextContent>& bookmark, std::string_view name) {
    InOffice("delete a bookmark",
             [&] { bookmark->getAnchor()->getText()->removeTextContent(bookmark); });
    index().BookmarksChanged(0, name);
  }

  // Variables: the User field masters, in the office's order.
  std::vector<uno::Reference<XPropertySet>> VariableMasters() const {
    return InOffice("read the document's variables", [&] {
      const auto masters =
          uno::Reference<text::XTextFieldsSupplier>(document_, uno::UNO_QUERY_THROW)
              ->getTextFieldMasters();
      std::vector<uno::Reference<XPropertySet>> found;
      for (const rtl::OUString& name : masters->getElementNames()) {
        // The office lists masters of other field kinds in the same collection. The prefix, with
        // its closing dot, picks out the User ones.
        if (name.startsWith(ToOffice(kUserMaster))) {
          found.emplace_back(masters->getByName(name), uno::UNO_QUERY_THROW);
        }
      }
      return found;
    });
  }
  // Does not look for an existing master of that name; Variables::Add does so before calling.
  uno::Reference<XPropertySet> AddVariable(std::string_view name, std::string_view value) {
    return InOffice("add a variable", [&] {
      uno::Reference<XPropertySet> master(
          Factory()->createInstance("com.sun.star.text.fieldmaster.User"), uno::UNO_QUERY_THROW);
      master->setPropertyValue("Name", uno::Any(ToOffice(name)));
      master->setPropertyValue("Content", uno::Any(ToOffice(value)));
      return master;
    });
  }

 private:
  uno::Reference<XNameAccess> Bookmarks() const {
    return uno::Reference<text::XBookmarksSupplier>(document_, uno::UNO_QUERY_THROW)
        ->getBookmarks();
  }
  uno::Reference<css::lang::XMultiServiceFactory> Factory() const {
    return uno::Reference<css::lang::XMultiServiceFactory>(document_, uno::UNO_QUERY_THROW);
  }

  // A selection the host made, and the office's stretch it made it from.
  struct Made {
    // Valid for the text as it was when selected; the next edit discards the whole record.
    Extent extent;
    uno::Reference<text::XTextRange> range;
    uno::Reference<text::XTextRangeCompare> compare;  // of the text that holds it
  };
  // Whether the view's selection is still exactly `made`'s stretch; a selection moved into
  // another text (a header, a frame) cannot be compared with it, and is not.
  static bool Covers(const Made& made, const uno::Reference<text::XTextRange>& cursor) {
    if (!made.compare.is()) return false;
    try {
      return made.compare->compareRegionStarts(made.range, cursor) == 0 &&
             made.compare->compareRegionEnds(made.range, cursor) == 0;
    } catch (const css::lang::IllegalArgumentException&) {
      return false;
    }
  }

  uno::Reference<css::frame::XController> controller_;
  uno::Reference<text::XTextDocument> document_;
  std::optional<Made> made_;  // the host's last selection, until the next edit
  // Empty until index() is first called, then kept for the life of this state.
  mutable std::optional<TextIndex> index_;
  // Weak, so that a dropped range is freed at once and does not have to be moved by later edits.
  std::vector<std::weak_ptr<Held>> held_;
};

// The property arrives as an untyped value; were it not a string, the extraction would fail and
// the name stay empty.
std::string NameOf(const uno::Reference<XPropertySet>& master) {
  return InOffice("read a variable's name", [&] {
    rtl::OUString name;
    master->getPropertyValue("Name") >>= name;
    return FromOffice(name);
  });
}

// A stretch of the document that follows edits. It stores no numbers itself but reads them from
// its Held entry, so Start() and End() may change between two calls when something else edits the
// text.
class Range final : public host::Range {
 public:
  Range(std::shared_ptr<State> state, Extent extent)
      : state_(std::move(state)), held_(state_->Hold(extent)) {}

  std::string Text() const override {
    return state_->index().Text(held_->extent.start, held_->extent.end);
  }
  std::int32_t Start() const override { return held_->extent.start; }
  std::int32_t End() const override { return held_->extent.end; }
  void Select() override { state_->Select(held_->extent); }
  // Moves the range onto the next hit. A range 0..20 that finds "ab" at 4 becomes 4..6, and the
  // next search starts at 6. A miss returns false and leaves the range where it was. Only a
  // starting point is passed on, so a hit may lie behind the range's old end.
  bool FindExecute(std::string_view text) override {
    // Decoded first because positions count characters, not bytes: "é" takes two bytes in UTF-8
    // but one position, so the hit's end is computed from the decoded size.
    const std::u32string points = host::memory::DecodeUtf8(text);
    const std::int32_t from = held_->searched ? held_->extent.end : held_->extent.start;
    const std::int32_t at = state_->index().Find(points, from);
    if (at < 0) return false;
    held_->extent = {at, at + static_cast<std::int32_t>(points.size())};
    // Stays set for the life of the range; edits move the extent but do not touch this flag.
    held_->searched = true;
    return true;
  }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<Held> held_;
};

// A handle on one bookmark. Range and Select find the place by name when called, while Delete
// works on the office object taken at creation.
class Bookmark final : public host::Bookmark {
 public:
  Bookmark(std::shared_ptr<State> state, std::string name,
           uno::Reference<text::XTextContent> bookmark)
      : state_(std::move(state)), name_(std::move(name)), bookmark_(std::move(bookmark)) {}

  std::string Name() const override {
    Check();
    return name_;
  }
  std::shared_ptr<host::Range> Range() const override {
    Check();
    // Written `office::Range` because inside this class the plain name means the method. The new
    // range follows edits by itself and is not tied to the bookmark afterwards.
    return std::make_shared<office::Range>(state_, state_->ExtentNamed(name_));
  }
  void Select() override {
    Check();
    state_->Select(state_->ExtentNamed(name_));
  }
  void Delete() override {
    Check();
    state_->RemoveBookmark(bookmark_, name_);
    // Set after the office has removed the bookmark, so a failed deletion leaves this object
    // usable. Other objects for the same bookmark do not see the flag.
    deleted_ = true;
  }

 private:
  void Check() const {
    if (deleted_) throw host::memory::object_deleted();
  }

  std::shared_ptr<State> state_;
  std::string name_;
  uno::Reference<text::XTextContent> bookmark_;
  bool deleted_ = false;
};

// The bookmarks of the document, or of those that lie within the selection; read from the
// office at every call.
class Bookmarks final : public host::Bookmarks {
 public:
  Bookmarks(std::shared_ptr<State> state, bool in_selection)
      : state_(std::move(state)), in_selection_(in_selection) {}

  std::int32_t Count() const override { return static_cast<std::int32_t>(Names().size()); }
  // Counts from 1, in name order. Since the names are read afresh, an index may mean another
  // bookmark after one was added, deleted or, for a selection's list, after the selection moved.
  std::shared_ptr<host::Bookmark> Item(std::int32_t index) const override {
    const std::vector<std::string> names = Names();
    if (index < 1 || index > static_cast<std::int32_t>(names.size())) {
      throw host::memory::missing_member();
    }
    return Named(names[static_cast<std::size_t>(index - 1)]);
  }
  // Names must match exactly, including letter case. Going through Names() also makes hidden
  // bookmarks, and those outside the selection in a selection's list, count as missing.
  std::shared_ptr<host::Bookmark> Item(std::string_view name) const override {
    const std::vector<std::string> names = Names();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      throw host::memory::missing_member();
    }
    return Named(std::string(name));
  }
  std::shared_ptr<host::Bookmark> Add(std::string_view name, const host::Range& range) override {
    if (name.empty()) throw host::memory::bad_bookmark_name();
    // The range is known only by its interface, so just its two positions are taken, and they are
    // checked against this document's length.
    const Extent extent = state_->Checked(range.Start(), range.End());
    return std::make_shared<Bookmark>(state_, std::string(name), state_->AddBookmark(name, extent));
  }
  std::vector<std::shared_ptr<host::Bookmark>> Enumerate() const override {
    std::vector<std::shared_ptr<host::Bookmark>> all;
    for (const std::string& name : Names()) all.push_back(Named(name));
    return all;
  }

 private:
  // The one source for Count, Item and Enumerate, so that these agree on which bookmarks belong to
  // the list and in what order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names = state_->BookmarkNames();
    if (!in_selection_) return names;
    const Extent selected = state_->Selected();
    std::erase_if(names, [&](const std::string& name) {
      // The condition is true for names to drop. With a bare cursor at 5, a bookmark 3..5 stays,
      // as touching an edge is enough, and 6..8 goes. With 2..8 selected, 3..8 stays but 1..4
      // goes, because a bookmark must lie wholly inside.
      const Extent extent = state_->ExtentNamed(name);
      return selected.start == selected.end
                 ? !(extent.start <= selected.start && selected.start <= extent.end)
                 : !(selected.start <= extent.start && extent.end <= selected.end);
    });
    return names;
  }
  std::shared_ptr<host::Bookmark> Named(std::string name) const {
    auto bookmark = state_->BookmarkNamed(name);
    return std::make_shared<Bookmark>(state_, std::move(name), std::move(bookmark));
  }

  std::shared_ptr<State> state_;
  bool in_selection_;
};

// A handle on one User field master. The name is kept from creation, while the value is read from
// the office each time, so changes made elsewhere show up.
class Variable final : public host::Variable {
 public:
  Variable(std::string name, uno::Reference<XPropertySet> master)
      : name_(std::move(name)), master_(std::move(master)) {}

  std::string Name() const override {
    Check();
    return name_;
  }
  std::string Value() const override {
    Check();
    return InOffice("read a variable", [&] {
      rtl::OUString value;
      master_->getPropertyValue("Content") >>= value;
      return FromOffice(value);
    });
  }
  void SetValue(std::string_view value) override {
    Check();
    InOffice("set a variable",
             [&] { master_->setPropertyValue("Content", uno::Any(ToOffice(value))); });
  }
  void Delete() override {
    Check();
    InOffice("delete a variable", [&] {
      // Disposing the master is what takes the variable out of the document. The flag follows only
      // when that succeeded.
      uno::Reference<css::lang::XComponent>(master_, uno::UNO_QUERY_THROW)->dispose();
    });
    deleted_ = true;
  }

 private:
  void Check() const {
    if (deleted_) throw host::memory::object_deleted();
  }

  std::string name_;
  uno::Reference<XPropertySet> master_;
  bool deleted_ = false;
};

// Works on the field masters alone and does not ask for the text index, so handling variables does
// not cause the text to be read.
class Variables final : public host::Variables {
 public:
  explicit Variables(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::int32_t Count() const override {
    return static_cast<std::int32_t>(state_->VariableMasters().size());
  }
  // Counts from 1 in the order the office lists its masters, which is not sorted here, unlike the
  // bookmarks.
  std::shared_ptr<host::Variable> Item(std::int32_t index) const override {
    const auto masters = state_->VariableMasters();
    if (index < 1 || index > static_cast<std::int32_t>(masters.size())) {
      throw host::memory::missing_member();
    }
    const auto& master = masters[static_cast<std::size_t>(index - 1)];
    return std::make_shared<Variable>(NameOf(master), master);
  }
  std::shared_ptr<host::Variable> Item(std::string_view name) const override {
    auto found = Find(name);
    if (!found) throw host::memory::missing_member();
    return found;
  }
  // Refuses an empty name and a name already taken in any ASCII letter case: with "Amount"
  // present, adding "amount" raises variable_exists instead of touching the existing value.
  std::shared_ptr<host::Variable> Add(std::string_view name, std::string_view value) override {
    if (name.empty()) throw vb::invalid_procedure_call();
    // The office keeps one field master for names that differ only in letter case.
    if (FindIgnoringCase(name)) throw host::memory::variable_exists();
    return std::make_shared<Variable>(std::string(name), state_->AddVariable(name, value));
  }
  std::vector<std::shared_ptr<host::Variable>> Enumerate() const override {
    std::vector<std::shared_ptr<host::Variable>> all;
    for (const auto& master : state_->VariableMasters()) {
      all.push_back(std::make_shared<Variable>(NameOf(master), master));
    }
    return all;
  }

 private:
  // Exact match, stricter than the check in Add: with "Amount" present, Item("amount") finds
  // nothing.
  std::shared_ptr<Variable> Find(std::string_view name) const {
    for (const auto& master : state_->VariableMasters()) {
      std::string found = NameOf(master);
      if (found == name) return std::make_shared<Variable>(std::move(found), master);
    }
    return nullptr;
  }

  bool FindIgnoringCase(std::string_view name) const {
    const auto folded = [](std::string_view text) {
      std::string fold(text);
      // Only A to Z are folded. Bytes of other characters, such as the parts of a UTF-8 sequence,
      // are compared as they are.
      for (char& c : fold) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      return fold;
    };
    const std::string wanted = folded(name);
    for (const auto& master : state_->VariableMasters()) {
      if (folded(NameOf(master)) == wanted) return true;
    }
    return false;
  }

  std::shared_ptr<State> state_;
};

// Stores no extent: each call asks the office where the selection is now. Methods that edit read
// it once, edit, then select the result, because the edit shifts positions and clears the
// remembered selection.
class Selection final : public host::Selection {
 public:
  explicit Selection(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<host::Range> Range() override {
    return std::make_shared<office::Range>(state_, state_->Selected());
  }
  std::string Text() const override {
    const Extent selected = state_->Selected();
    return state_->index().Text(selected.start, selected.end);
  }
  // The new text ends up selected. Replacing 4..7 by five characters selects 4..9; an empty text
  // leaves a cursor at 4.
  void SetText(std::string_view text) override {
    const Extent selected = state_->Selected();
    const std::int32_t length = state_->Edit(selected.start, selected.end, text);
    state_->Select({selected.start, selected.start + length});
  }
  void Delete() override {
    const Extent selected = state_->Selected();
    // A bare cursor deletes nothing, neither the character before it nor the one behind.
    if (selected.start == selected.end) return;
    state_->Edit(selected.start, selected.end, "");
    state_->Select({selected.start, selected.start});
  }
  // Inserts at the end and widens the selection over the addition: 4..7 plus two characters
  // becomes 4..9. From a bare cursor, just the new text is selected.
  void InsertAfter(std::string_view text) override {
    const Extent selected = state_->Selected();
    const std::int32_t length = state_->Edit(selected.end, selected.end, text);
    state_->Select({selected.start, selected.end + length});
  }
  std::shared_ptr<host::Bookmarks> Bookmarks() override {
    return std::make_shared<office::Bookmarks>(state_, true);
  }
  // Selects the named bookmark's stretch and returns a range over it. That range then follows
  // edits, but not later moves of the selection.
  std::shared_ptr<host::Range> GoTo(std::int32_t what, std::string_view name) override {
    if (what != host::kGoToBookmark) throw vb::invalid_procedure_call();
    // The test for an empty name must come first, as front() needs at least one character.
    if (name.empty() || name.front() == '_') throw host::memory::bookmark_not_found();
    // Asked of the office before the place is looked up, so an unknown name raises
    // bookmark_not_found and not the object_deleted of ExtentNamed.
    const auto bookmark = state_->BookmarkNamed(name);
    if (!bookmark.is()) throw host::memory::bookmark_not_found();
    const Extent extent = state_->ExtentNamed(std::string(name));
    state_->Select(extent);
    return std::make_shared<office::Range>(state_, extent);
  }

 private:
  std::shared_ptr<State> state_;
};

// The entry point to the shared state. The objects it hands out own that state jointly, so they
// remain usable after this object is released.
class Document final : public OfficeDocument {
 public:
  explicit Document(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<host::Range> Content() override {
    // Spans the text as it is now, from 0 to its length. This asks for the index, so it may be the
    // call that reads the whole text.
    return std::make_shared<office::Range>(state_, Extent{0, state_->index().length()});
  }
  // Raises value_out_of_range for positions outside the text or in the wrong order, rather than
  // clamping them.
  std::shared_ptr<host::Range> Range(std::int32_t start, std::int32_t end) override {
    return std::make_shared<office::Range>(state_, state_->Checked(start, end));
  }
  std::shared_ptr<host::Bookmarks> Bookmarks() override {
    return std::make_shared<office::Bookmarks>(state_, false);
  }
  std::shared_ptr<host::Variables> Variables() override {
    return std::make_shared<office::Variables>(state_);
  }
  std::shared_ptr<host::Selection> Selection() override {
    return std::make_shared<office::Selection>(state_);
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace

// Builds a fresh state, so two calls for the same controller give documents whose ranges do not
// follow each other's edits. The application therefore keeps the result while the model stays the
// same.
std::shared_ptr<OfficeDocument> DocumentOf(
    const uno::Reference<css::frame::XController>& controller) {
  const auto document = InOffice("reach the document", [&] {
    // A plain query, not the throwing one: a missing model, or one that is not a text document,
    // gives an empty reference and so ends as no_document.
    return uno::Reference<text::XTextDocument>(controller->getModel(), uno::UNO_QUERY);
  });
  if (!document.is()) throw host::memory::no_document();
  return std::make_shared<Document>(std::make_shared<State>(controller, document));
}

}  // namespace host::office
