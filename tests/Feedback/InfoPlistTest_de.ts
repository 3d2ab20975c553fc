<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>InfoPlist</name>
    <message><source>CFBundleDisplayName</source><translation>Tandrel lokal</translation></message>
    <message><source>CFBundleShortVersionString</source><translation>2.5 (de)</translation></message>
</context>
</TS>
