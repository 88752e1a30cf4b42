#include "platform/UserError.h"
