#include "host/host.h"
namespace host {
int ParseOptions(int, char**, Options*) { return 0; }
}
