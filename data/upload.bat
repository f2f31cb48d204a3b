# Sends the archive to the caller by Zmodem. natterport runs this as
# "/bin/sh ./upload.bat ./gbbox1_2.zip" from its directory (the names as they
# are on disk: ./UPLOAD.BAT ./GBBOX1_2.ZIP, say), with the caller's line as
# standard input and output, so sz reaches the caller directly.
exec sz -q "${1:-gbbox1_2.zip}"
