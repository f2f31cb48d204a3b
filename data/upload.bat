# Sends the archive to the caller by Zmodem. natterport runs this as
# "/bin/sh ./upload.bat" from its directory, with the caller's line as
# standard input and output, so sz reaches the caller directly.
exec sz -q gbbox1_2.zip
