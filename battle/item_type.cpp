/*
 * Gives the shared empty item record its single definition and storage.
 */
#include "battle/item_type.h"

ItemType gEmptyItemType;
