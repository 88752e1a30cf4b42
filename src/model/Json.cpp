#include "model/Json.h"
