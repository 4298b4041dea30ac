// The out-of-line destructor of the interfaces.
#include "host/document_host.h"

namespace host {

Interface::~Interface() = default;

}  // namespace host
