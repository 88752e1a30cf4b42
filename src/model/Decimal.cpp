#include "model/Decimal.h"
