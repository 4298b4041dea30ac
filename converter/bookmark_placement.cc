// Bookmark placement: the partners of the selection's first bookmark, found and written.
#include <algorithm>
#include <string>

#include "converter/front_end.h"
#include "converter/messages.h"
#include "vb/msgbox.h"

namespace converter {
namespace {

// Whether `name` is a partner of the base bookmark: it begins with the base's name and "_".
bool is_partner(const std::string& name, const std::string& base) {
  return name.size() > base.size() && name.compare(0, base.size(), base) == 0 &&
         name[base.size()] == '_';
}

// Whether writing over `partner` would change the text of `base`: they share a character,
// or one of them is an insertion point strictly inside the other.
bool overlaps(const host::Range& partner, const host::Range& base) {
  const std::int32_t ps = partner.Start(), pe = partner.End(), bs = base.Start(), be = base.End();
  if (std::max(ps, bs) < std::min(pe, be)) return true;
  return (ps == pe && bs < ps && ps < be) || (bs == be && ps < bs && bs < pe);
}

}  // namespace

vb::Integer FrontEnd::CHK_BKMRK() {
  const auto in_selection = Application().Selection()->Bookmarks();
  if (in_selection->Count() == 0) return 1;
  const std::string base = in_selection->Item(1)->Name();
  for (const auto& bookmark : Application().ActiveDocument()->Bookmarks()->Enumerate()) {
    if (is_partner(bookmark->Name(), base)) return 0;
  }
  return 2;
}

vb::Integer FrontEnd::FXBKMRK() {
  const auto in_selection = Application().Selection()->Bookmarks();
  if (in_selection->Count() == 0) return -1;
  const std::string base = in_selection->Item(1)->Name();
  const auto count = vb::Integer::from(Application().ActiveDocument()->Bookmarks()->Count());
  vb::Integer written = 0;
  // The index order holds while partners are deleted and added again under their names.
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string name = Application().ActiveDocument()->Bookmarks()->Item(i)->Name();
    if (!is_partner(name, base)) continue;
    // Words written over a partner that overlaps the base would overwrite the figures.
    const auto bookmarks = Application().ActiveDocument()->Bookmarks();
    if (overlaps(*bookmarks->Item(name)->Range(), *bookmarks->Item(base)->Range())) {
      last_outcome_.partner_left = true;
      vb::MsgBox(PartnerOverlapsMessage(name, base));
      continue;
    }
    Application().Selection()->GoTo(host::kGoToBookmark, name);
    Application().ActiveDocument()->Bookmarks()->Item(name)->Select();
    Application().ActiveDocument()->Bookmarks()->Item(name)->Delete();
    Application().Selection()->SetText(WRDS);
    Application().ActiveDocument()->Bookmarks()->Add(name, *Application().Selection()->Range());
    written += 1;
  }
  return written;
}

}  // namespace converter
