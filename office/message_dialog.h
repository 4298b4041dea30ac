// Orvel's message dialog in the office: a modal dialog of the office's own toolkit over the
// document's window, holding the prompt and OK (or OK and Cancel), sized from the office's own
// measurement of its title, prompt and buttons (office/message_layout.h), so that the title
// bar and the prompt show their texts whole. The office's own message box lays itself out
// when it is shown and cuts a title wider than its text.
#pragma once

#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace office {

// Shows the dialog modal over `parent` and waits for the answer: true for OK (its button, or
// Return, OK being the default button), false for Cancel (its button, Escape, or the window
// closed). A dialog of OK alone answers true however it is closed. A headless office shows
// nothing and answers false at once. The dialog is disposed before it returns. Raises the
// office's exceptions when the office cannot make it.
bool ShowMessageDialog(const css::uno::Reference<css::uno::XComponentContext>& context,
                       const css::uno::Reference<css::awt::XWindowPeer>& parent,
                       const rtl::OUString& title, const rtl::OUString& prompt, bool query);

}  // namespace office
