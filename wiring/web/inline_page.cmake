# Writes OUTPUT: TEMPLATE with the page's script (PAGE_SCRIPT) and the
# program (PROGRAM, gav.js with its wasm inside) put in place of their marks,
# so the page needs no other file and opens from file://.
file(READ ${TEMPLATE} page)
file(READ ${PAGE_SCRIPT} page_script)
file(READ ${PROGRAM} program)
string(REPLACE "/* page.js */" "${page_script}" page "${page}")
string(REPLACE "/* gav.js */" "${program}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
