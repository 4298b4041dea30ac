// The message dialog made of the office toolkit's own windows: a "dialog" over the document's
// window, a fixed-text control and the office's OK and Cancel buttons, each placed in pixels.
#include "office/message_dialog.h"

#include <algorithm>
#include <com/sun/star/awt/DeviceInfo.hpp>
#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/SimpleFontMetric.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/VclWindowPeerAttribute.hpp>
#include <com/sun/star/awt/WindowAttribute.hpp>
#include <com/sun/star/awt/WindowClass.hpp>
#include <com/sun/star/awt/WindowDescriptor.hpp>
#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/awt/XControlModel.hpp>
#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XFont.hpp>
#include <com/sun/star/awt/XLayoutConstrains.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <cstdio>
#include <vector>

#include "office/message_layout.h"
#include "office/uno_text.h"

namespace office {

namespace uno = css::uno;
namespace awt = css::awt;

namespace {

// The dialog's windows, disposed children first however the dialog ends.
class Windows {
 public:
  Windows() = default;
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  ~Windows() {
    for (auto window = made_.rbegin(); window != made_.rend(); ++window) {
      try {
        uno::Reference<css::lang::XComponent>(*window, uno::UNO_QUERY_THROW)->dispose();
      } catch (const uno::Exception&) {
        // Already gone with the office's window.
      }
    }
  }

  uno::Reference<awt::XWindowPeer> Make(const uno::Reference<awt::XToolkit2>& toolkit,
                                        const uno::Reference<awt::XWindowPeer>& parent,
                                        awt::WindowClass kind, const char* service,
                                        sal_Int32 attributes) {
    awt::WindowDescriptor descriptor;
    descriptor.Type = kind;
    descriptor.WindowServiceName = rtl::OUString::createFromAscii(service);
    descriptor.Parent = parent;
    descriptor.Bounds = awt::Rectangle(0, 0, 10, 10);
    descriptor.WindowAttributes = attributes;
    uno::Reference<awt::XWindowPeer> window = toolkit->createWindow(descriptor);
    if (!window.is()) {
      throw uno::RuntimeException("the office's toolkit made no " +
                                  rtl::OUString::createFromAscii(service));
    }
    made_.push_back(window);
    return window;
  }

  // A control made elsewhere, disposed (with its window) before the windows made before it.
  void Keep(const uno::Reference<awt::XControl>& control) { made_.push_back(control); }

 private:
  std::vector<uno::Reference<uno::XInterface>> made_;
};

Extent PreferredSize(const uno::Reference<awt::XWindowPeer>& window) {
  const awt::Size size =
      uno::Reference<awt::XLayoutConstrains>(window, uno::UNO_QUERY_THROW)->getPreferredSize();
  return {size.Width, size.Height};
}

void Place(const uno::Reference<awt::XWindowPeer>& window, const Placed& place) {
  uno::Reference<awt::XWindow>(window, uno::UNO_QUERY_THROW)
      ->setPosSize(place.x, place.y, place.width, place.height, awt::PosSize::POSSIZE);
}

}  // namespace

bool ShowMessageDialog(const uno::Reference<uno::XComponentContext>& context,
                       const uno::Reference<awt::XWindowPeer>& parent, const OUString& title,
                       const OUString& prompt, bool query) {
  const uno::Reference<awt::XToolkit2> toolkit = awt::Toolkit::create(context);
  Windows windows;
  const auto dialog = windows.Make(toolkit, parent, awt::WindowClass_TOP, "dialog",
                                   awt::WindowAttribute::BORDER | awt::WindowAttribute::MOVEABLE |
                                       awt::WindowAttribute::CLOSEABLE);
  // The prompt is a control of the toolkit's own, whose model can wrap its lines.
  const uno::Reference<css::lang::XMultiComponentFactory> factory = context->getServiceManager();
  const uno::Reference<awt::XControlModel> text_model(
      factory->createInstanceWithContext("com.sun.star.awt.UnoControlFixedTextModel", context),
      uno::UNO_QUERY_THROW);
  const uno::Reference<css::beans::XPropertySet> text_properties(text_model, uno::UNO_QUERY_THROW);
  text_properties->setPropertyValue("Label", uno::Any(prompt));
  text_properties->setPropertyValue("MultiLine", uno::Any(true));
  // Shown as written: no letter of the prompt is taken for a mnemonic and underlined.
  text_properties->setPropertyValue("NoLabel", uno::Any(true));
  const uno::Reference<awt::XControl> text(
      factory->createInstanceWithContext("com.sun.star.awt.UnoControlFixedText", context),
      uno::UNO_QUERY_THROW);
  windows.Keep(text);
  text->setModel(text_model);
  text->createPeer(uno::Reference<awt::XToolkit>(toolkit, uno::UNO_QUERY_THROW), dialog);
  const auto ok = windows.Make(toolkit, dialog, awt::WindowClass_SIMPLE, "okbutton",
                               awt::WindowAttribute::SHOW | awt::VclWindowPeerAttribute::DEFBUTTON);
  uno::Reference<awt::XWindowPeer> cancel;
  if (query) {
    cancel = windows.Make(toolkit, dialog, awt::WindowClass_SIMPLE, "cancelbutton",
                          awt::WindowAttribute::SHOW);
  }

  MessageMeasures measures;
  measures.prompt = PreferredSize(text->getPeer());
  // The window manager draws the title in a font of its own; the dialog's font made bold
  // stands for it, as title bars mostly show a bold face of the desktop's font.
  {
    awt::FontDescriptor bold;
    bold.Weight = awt::FontWeight::BOLD;
    const uno::Reference<awt::XFont> font =
        uno::Reference<awt::XDevice>(dialog, uno::UNO_QUERY_THROW)->getFont(bold);
    const awt::SimpleFontMetric metric = font->getFontMetric();
    measures.title = {font->getStringWidth(title), metric.Ascent + metric.Descent};
  }
  measures.button = PreferredSize(ok);
  if (cancel.is()) {
    const Extent other = PreferredSize(cancel);
    measures.button = {std::max(measures.button.width, other.width),
                       std::max(measures.button.height, other.height)};
  }
  measures.buttons = cancel.is() ? 2 : 1;
  measures.title_bar =
      uno::Reference<awt::XDevice>(parent, uno::UNO_QUERY_THROW)->getInfo().TopInset;
  measures.screen_width = toolkit->getWorkArea().Width;
  const uno::Reference<awt::XLayoutConstrains> text_size(text->getPeer(), uno::UNO_QUERY_THROW);
  measures.wrapped_height = [&](int width) {
    return static_cast<int>(text_size->calcAdjustedSize(awt::Size(width, 0)).Height);
  };

  const MessageLayout layout = LayOutMessage(measures);
  Place(text->getPeer(), layout.prompt);
  Place(ok, layout.ok);
  if (cancel.is()) Place(cancel, layout.cancel);
  // In the middle of the document's window, as the office places its own boxes.
  const awt::Rectangle owner =
      uno::Reference<awt::XWindow>(parent, uno::UNO_QUERY_THROW)->getPosSize();
  uno::Reference<awt::XWindow>(dialog, uno::UNO_QUERY_THROW)
      ->setPosSize(std::max((owner.Width - layout.window.width) / 2, 0),
                   std::max((owner.Height - layout.window.height) / 2, 0), layout.window.width,
                   layout.window.height, awt::PosSize::POSSIZE);

  const uno::Reference<awt::XDialog> modal(dialog, uno::UNO_QUERY_THROW);
  modal->setTitle(title);
  uno::Reference<awt::XWindow>(ok, uno::UNO_QUERY_THROW)->setFocus();
  // The office's dialogs end with 1 for OK and 0 for Cancel, Escape or closing the window.
  return modal->execute() == 1;
}

}  // namespace office
