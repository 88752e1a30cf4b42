#!/usr/bin/env python3
"""Writes the recorded MoneyMoney answers the tests read, with Python's plistlib.

Run from this folder: python3 erzeuge.py. It writes `aufnahme/` (a folder of answers keyed by
the command text, as the recorded MoneyMoney host reads it) and `lesen/` (single answers for
the readers' tables). Dates are local midnights of Europe/Berlin, the tests' time zone.
"""
import os
import plistlib
import shutil
import urllib.parse
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

BERLIN = ZoneInfo("Europe/Berlin")
HIER = os.path.dirname(os.path.abspath(__file__))


def mitternacht(j, m, t):
    return datetime(j, m, t, tzinfo=BERLIN).astimezone(timezone.utc).replace(tzinfo=None)


def plist(wert):
    return plistlib.dumps(wert, fmt=plistlib.FMT_XML)


def name(befehl):
    # As MoneyMoneyHost::dateiname: percent-encoded, blanks, quotation marks and "-" kept.
    return urllib.parse.quote(befehl, safe=' "-')


def schreibe(ordner, datei, inhalt):
    os.makedirs(ordner, exist_ok=True)
    with open(os.path.join(ordner, datei), "wb") as f:
        f.write(inhalt)


def umsaetze(konto):
    return 'export transactions from account "%s" from date "1980-01-01" as "plist"' % konto


def depot(konto):
    return 'export portfolio from account "%s" as "plist"' % konto


KONTEN = [
    {"uuid": "g-privat", "name": "Privat", "group": True, "indentation": 0},
    {"uuid": "g-sparen", "name": "Sparen", "group": True, "indentation": 1},
    {"uuid": "a-giro", "name": "Girokonto", "owner": "Erika Mustermann", "type": "Girokonto",
     "accountNumber": "DE89 3704 0044 0532 0130 00", "bankCode": "COBADEFFXXX", "currency": "EUR",
     "group": False, "portfolio": False, "indentation": 1, "balance": [[1234.56, "EUR"]]},
    {"uuid": "a-tages", "name": "Tagesgeld", "type": "Tagesgeld", "accountNumber": "de02 1203 0000 0000 2020 51",
     "bankCode": "12030000", "currency": "EUR", "indentation": 2, "balance": [[12.5, "USD"], [0.1 + 0.2, "EUR"]]},
    {"uuid": "a-karte", "name": "Kreditkarte", "type": "Kreditkarte", "accountNumber": "4111",
     "currency": "EUR", "indentation": 1, "balance": [[-50, "EUR"]]},
    {"uuid": "a-depot", "name": "Depot", "type": "Depot", "accountNumber": "123456789", "portfolio": True,
     "indentation": 1},
    {"uuid": "a-kaputt", "name": "Kaputt", "type": "Girokonto", "accountNumber": "", "currency": "EUR",
     "indentation": 1, "balance": []},
]

GIRO = {"transactions": [
    {"bookingDate": mitternacht(2026, 11, 3), "valueDate": mitternacht(2026, 11, 3), "amount": -45.9,
     "name": "REWE Markt", "purpose": "Einkauf", "category": "Haushalt\\Lebensmittel", "currency": "EUR",
     "accountNumber": "DE12 5001 0517 0648 4898 90", "bookingText": "Lastschrift", "booked": True},
    {"bookingDate": mitternacht(2026, 11, 1), "amount": 2500, "name": "Arbeitgeber GmbH", "purpose": "Gehalt",
     "comment": "November", "category": "Einnahmen\\Gehalt"},
    {"bookingDate": mitternacht(2026, 11, 2), "name": "ohne Betrag"},
]}

TAGES = {"transactions": [
    {"bookingDate": mitternacht(2026, 10, 30), "amount": 0.1 + 0.2, "name": "Zinsen",
     "category": " haushalt \\ LEBENSMITTEL ", "booked": False},
    {"bookingDate": mitternacht(2026, 10, 31), "amount": 12.34567, "name": "Umbuchung", "category": "\\ \\"},
]}

DEPOT = {"portfolio": [
    {"isin": "DE0005557508", "securityNumber": "555750", "name": "Deutsche Telekom", "quantity": 100,
     "price": 27.315, "currencyOfPrice": "EUR", "purchasePrice": 15.5, "currencyOfPurchasePrice": "EUR",
     "amount": 2731.5, "currencyOfAmount": "EUR", "market": "Xetra", "tradeTimestamp": mitternacht(2026, 11, 2)},
    {"isin": "DE0001102580", "name": "Bundesanleihe", "quantity": 5000, "currencyOfQuantity": "EUR",
     "price": 98.7, "amount": 4935},
]}


def aufnahme():
    ordner = os.path.join(HIER, "aufnahme")
    shutil.rmtree(ordner, ignore_errors=True)
    schreibe(ordner, name("export accounts") + ".antwort", plist(KONTEN))
    schreibe(ordner, name(umsaetze("a-giro")) + ".antwort", plist(GIRO))
    schreibe(ordner, name(umsaetze("a-tages")) + ".antwort", plist(TAGES))
    # A byte that is no UTF-8 in the middle of a name.
    karte = plist({"transactions": [
        {"bookingDate": mitternacht(2026, 11, 4), "amount": -19.99, "name": "Caf\u00e9 XXX", "category": "Freizeit"},
    ]}).replace(b"XXX", b"\xff")
    schreibe(ordner, name(umsaetze("a-karte")) + ".antwort", karte)
    schreibe(ordner, name(depot("a-depot")) + ".antwort", plist(DEPOT))
    # The depot's transactions are not recorded: no answer. The broken account is unknown.
    schreibe(ordner, name(umsaetze("a-kaputt")) + ".fehler", b"-1728\nKann das Objekt nicht finden.\n")


def lesen():
    ordner = os.path.join(HIER, "lesen")
    shutil.rmtree(ordner, ignore_errors=True)
    schreibe(ordner, "konten.plist", plist(KONTEN))
    schreibe(ordner, "konten-als-verzeichnis.plist", plist({"accounts": KONTEN}))
    schreibe(ordner, "konten-ohne-waehrung.plist", plist([
        {"uuid": "x", "name": "Ohne", "balance": [[7, "USD"], [3, ""]]},
        {"uuid": "y", "name": "Ohne zweites", "balance": [[7, "USD"]]},
        {"uuid": "z", "name": "CHF", "currency": "CHF", "balance": [[12.5, "USD"], [10, "EUR"]]},
        {"uuid": "w", "name": "Seltsam", "balance": "viel"},
    ]))
    schreibe(ordner, "umsaetze.plist", plist(GIRO))
    schreibe(ordner, "umsaetze-tagesgeld.plist", plist(TAGES))
    schreibe(ordner, "umsaetze-als-feld.plist", plist(GIRO["transactions"]))
    schreibe(ordner, "umsaetze-leeres-verzeichnis.plist", plist({}))
    schreibe(ordner, "umsaetze-datum-als-text.plist", plist({"transactions": [
        {"bookingDate": "2026-11-03", "amount": 1},
        {"bookingDate": mitternacht(2026, 11, 3), "amount": "12,50"},
        {"bookingDate": mitternacht(2026, 11, 3), "amount": 5, "name": "gut"},
    ]}))
    schreibe(ordner, "depot.plist", plist(DEPOT))
    schreibe(ordner, "depot-als-feld.plist", plist(DEPOT["portfolio"]))
    schreibe(ordner, "kategorien.plist", plist([
        {"uuid": "k1", "name": "Haushalt", "group": True, "indentation": 0, "rules": ""},
        {"uuid": "k2", "name": "Lebensmittel", "indentation": 1, "rules": "REWE\r\n  EDEKA \u2028\n\n Aldi\u2029 \t "},
    ]))
    schreibe(ordner, "kaputt-utf8.plist", plist([{"uuid": "a", "name": "XXX"}]).replace(b"XXX", b"\xff"))


if __name__ == "__main__":
    aufnahme()
    lesen()
