#include "shell/titles.h"

int32_t gTitleScrollCounter = 0;
int32_t gCreditLineCount = 0;
