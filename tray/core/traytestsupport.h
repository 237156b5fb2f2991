// What the core's tests share: the time zone they run in (a daylight-saving
// zone, so every case also meets the nights the clocks change), local times
// as moments and as wall-clock seconds, and a folder of their own with its
// own settings file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "criteria/oledate.h"
#include "os/localtime.h"

inline void UseBerlinTime() {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
}

// The moment at which Berlin's wall clock shows the time (first occurrence).
inline std::int64_t Moment(int y, int mo, int d, int h, int mi, int s = 0) {
    std::int64_t t = 0;
    EXPECT_TRUE(os::SecondsFromLocalTime({y, mo, d, h, mi, s}, t));
    return t;
}

inline std::int64_t Wall(int y, int mo, int d, int h, int mi, int s = 0) {
    return OleDateSeconds(OleDateFromParts(y, mo, d, h, mi, s));
}

// A time of day alone lies on 30 December 1899 (day 0).
inline DATE TimeAlone(int h, int mi) { return OleDateFromParts(1899, 12, 30, h, mi, 0); }

// Moments of UTC.
inline std::int64_t Utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return (OleDayNumber(y, mo, d) - OleDayNumber(1970, 1, 1)) * 86400 + h * 3600 + mi * 60 + s;
}
