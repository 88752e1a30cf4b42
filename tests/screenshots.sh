#!/bin/sh
# Saves pictures of the setup, unlock and split faces and the account page at two window sizes, the settings window's
# tabs at two sizes and its sheets, the about window on a 1440×900 screen, the manual, the
# log window and the message views, the balance chart, securities list and posting editor, and
# the PayPal access sheet, the TAN prompt's four kinds of question, every page of the bank setup wizard,
# the sheets for new accounts, account settings and groups, the transfer window with its calendar,
# suggestions, sheets, invoice area and scanner-app card, the own-account (with and without a target),
# standing-order and foreign-currency windows, the direct-debit mandate window with its suggestions,
# a batch direct debit with complaints and one ready to take over, and the template tree with a template's page, the
# folder editor and the folder name alert, the outbox and planned-orders pages and the payee
# editor sheet, the overview of all categories (chart as ring and as bars), the postings of one category and of
# the uncategorised ones, the category manager, both report sheets, the balance-history window,
# the statement archive with its settings sheet, the take-over from MoneyMoney, the import preview
# (new, existing and no account), column-mapping and export sheets in the normal and a larger font, and the
# save dialog with its question before replacing a file, as PNGs.
# Usage: tests/screenshots.sh <output folder> [build folder]
# Builds the small picture programs in the build folder and runs them under a virtual X server
# in a throwaway profile, so it can be run again at any time.
set -eu

# One picture program per line, as a path below the build folder's tests/.
liste="
ui/main/pq_aufnahmen
ui/account/pq_kontoteile_aufnahmen
ui/bank/pq_paypal_aufnahmen
ui/bank/pq_tan_aufnahmen
ui/bank/pq_wizard_aufnahmen
ui/bank/pq_kontoblaetter_aufnahmen
ui/orders/pq_auftrag_aufnahmen
"
programme=""
for programm in $liste; do programme="$programme ${programm##*/}"; done
. "$(dirname "$0")/bildvorbereitung.sh"
# A real X server, not the offscreen platform: fonts and styles as a user sees them.
for programm in $liste; do
    env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1440x900x24" "$bau/tests/$programm" "$ziel"
done
