#pragma once

// Included before RapidJSON's headers by every file that includes them, so that all of them
// agree on RapidJSON's configuration.
//
// With SSE2 (every x86-64 processor has it) RapidJSON skips whitespace and scans strings
// sixteen bytes at a time instead of byte by byte; the result of a parse is the same. Its
// aligned loads may read up to fifteen bytes past the end of the text, never past the
// 16-byte block the text ends in and so never into another page. AddressSanitizer reports
// such reads all the same, so sanitizer builds scan byte by byte.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PQ_JSON_ADRESSPRUEFUNG
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PQ_JSON_ADRESSPRUEFUNG
#endif

#if defined(__SSE2__) && !defined(PQ_JSON_ADRESSPRUEFUNG) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
