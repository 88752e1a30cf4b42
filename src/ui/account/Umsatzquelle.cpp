#include "ui/account/Umsatzquelle.h"

#include "moc_Umsatzquelle.cpp"
