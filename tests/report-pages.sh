#!/bin/sh
# Saves the pages of sample accounts and category reports as PNGs (100 dpi) for a person to
# look at: a comparison day with bank details, sums in six currencies, a comparison period with
# totals in two currencies, an empty report.
# Usage: tests/report-pages.sh <output folder> [build folder]
# Needs pdftoppm (poppler-utils, see scripts/install-deps); can be run again at any time.
set -eu

programme="pq_berichtsbilder pq_druckbilder"
. "$(dirname "$0")/bildvorbereitung.sh"
export QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin
"$bau/tests/reports/pq_berichtsbilder" "$ziel"
for pdf in "$ziel"/*.pdf; do
    pdftoppm -r 100 -png "$pdf" "${pdf%.pdf}"
done
ls "$ziel"/*.png

# --- Statements and the print dialog -------------------------------------------------------
# Sample statements (all header lines over several pages, grouped by account with sums in three
# currencies, empty) as PNGs of their pages, and the statement's print dialog as pictures.
"$bau/tests/ui/reports/pq_druckbilder" "$ziel"
for pdf in "$ziel"/auszug-*.pdf; do
    pdftoppm -r 100 -png "$pdf" "${pdf%.pdf}"
done
ls "$ziel"/auszug-*.png "$ziel"/druckdialog*.png
