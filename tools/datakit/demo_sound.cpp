#include "tools/datakit/demo.h"

namespace datakit {

void AddDemoSound(DemoSet&) {}

}  // namespace datakit
