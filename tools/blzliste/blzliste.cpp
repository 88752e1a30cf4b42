// Converts hbci4j's blz.properties (BLZ=Name|Ort|BIC|Prüfziffer|RDH|PIN/TAN-URL|…, UTF-8)
// into the bare bank map that the program reads as its built-in bank list:
//   {"10070000":{"n":"…","o":"…","b":"…","u":"…"},…}
// "b" and "u" are left out when the source has none. The output carries no version, so any
// verified downloaded list of version 1 or higher replaces it. Anything unexpected in the
// source stops the build rather than producing a list with wrong addresses.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Eintrag
{
    std::string name, ort, bic, url;
};

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), the same rule the
// program's JSON reader applies: a list it would refuse must not get past the build.
bool gueltigesUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int folge = 0;
        unsigned char min2 = 0x80, max2 = 0xBF; // allowed range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            folge = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            folge = 2;
            if (c == 0xE0)
                min2 = 0xA0;
            if (c == 0xED)
                max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            folge = 3;
            if (c == 0xF0)
                min2 = 0x90;
            if (c == 0xF4)
                max2 = 0x8F;
        } else {
            return false;
        }
        if (i + folge >= s.size())
            return false;
        const unsigned char zweites = static_cast<unsigned char>(s[i + 1]);
        if (zweites < min2 || zweites > max2)
            return false;
        for (int k = 2; k <= folge; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += folge + 1;
    }
    return true;
}

std::string jsonText(const std::string& s)
{
    std::string aus = "\"";
    for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            aus += '\\';
            aus += c;
        } else if (u < 0x20) {
            char puffer[8];
            std::snprintf(puffer, sizeof puffer, "\\u%04x", u);
            aus += puffer;
        } else {
            aus += c;
        }
    }
    return aus + '"';
}

std::vector<std::string> teile(const std::string& s, char trenner)
{
    std::vector<std::string> teile;
    std::string teil;
    std::istringstream ein(s);
    while (std::getline(ein, teil, trenner))
        teile.push_back(teil);
    if (!s.empty() && s.back() == trenner)
        teile.emplace_back();
    return teile;
}

bool istBankleitzahl(const std::string& s)
{
    if (s.size() != 8)
        return false;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: blzliste <blz.properties> <banken.json>\n";
        return 2;
    }
    std::ifstream ein(argv[1], std::ios::binary);
    if (!ein) {
        std::cerr << "blzliste: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::map<std::string, Eintrag> banken;
    std::string zeile;
    int nummer = 0;
    while (std::getline(ein, zeile)) {
        ++nummer;
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.pop_back();
        if (zeile.empty() || zeile[0] == '#' || zeile[0] == '!')
            continue;
        const auto fehler = [&](const char* grund) {
            std::cerr << "blzliste: " << argv[1] << ':' << nummer << ": " << grund << '\n';
            return 1;
        };
        // Escapes of the properties format never occur in this file; should one appear, it
        // must be handled on purpose, not copied into an address.
        if (zeile.find('\\') != std::string::npos)
            return fehler("escape sequences are not supported");
        if (!gueltigesUtf8(zeile))
            return fehler("not UTF-8");
        const size_t gleich = zeile.find('=');
        if (gleich == std::string::npos)
            return fehler("no '='");
        const std::string blz = zeile.substr(0, gleich);
        if (!istBankleitzahl(blz))
            return fehler("key is not an eight-digit bank code");
        const std::vector<std::string> felder = teile(zeile.substr(gleich + 1), '|');
        if (felder.size() < 6)
            return fehler("fewer than six fields");
        if (felder[0].empty())
            return fehler("bank without a name");
        // As in the properties format, a later line for the same key replaces an earlier one.
        banken[blz] = Eintrag { felder[0], felder[1], felder[2], felder[5] };
    }
    if (banken.empty()) {
        std::cerr << "blzliste: no banks in " << argv[1] << '\n';
        return 1;
    }

    std::string aus = "{";
    bool erste = true;
    for (const auto& [blz, e] : banken) {
        aus += erste ? "\n" : ",\n";
        erste = false;
        aus += jsonText(blz) + ":{\"n\":" + jsonText(e.name) + ",\"o\":" + jsonText(e.ort);
        if (!e.bic.empty())
            aus += ",\"b\":" + jsonText(e.bic);
        if (!e.url.empty())
            aus += ",\"u\":" + jsonText(e.url);
        aus += '}';
    }
    aus += "\n}\n";

    // Written beside the target and renamed, so that an interrupted build leaves no half list.
    const std::string vorlaeufig = std::string(argv[2]) + ".tmp";
    {
        std::ofstream datei(vorlaeufig, std::ios::binary | std::ios::trunc);
        datei << aus;
        if (!datei.flush()) {
            std::cerr << "blzliste: cannot write " << vorlaeufig << '\n';
            return 1;
        }
    }
    if (std::rename(vorlaeufig.c_str(), argv[2]) != 0) {
        std::cerr << "blzliste: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
