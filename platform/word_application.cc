// What every word-processor implementation shares: the interfaces' destructors.
#include "platform/word_application.h"

namespace platform {

WordApplication::~WordApplication() = default;
WordProcessor::~WordProcessor() = default;

}  // namespace platform
