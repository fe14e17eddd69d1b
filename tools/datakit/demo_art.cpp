#include "tools/datakit/demo.h"

namespace datakit {

void AddDemoArt(DemoSet&) {}

}  // namespace datakit
