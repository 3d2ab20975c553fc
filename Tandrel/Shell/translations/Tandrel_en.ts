<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QVInterfaceString</name>
    <message>
        <source>Title Lenght</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Size Lenght</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Color Lenght</source>
        <translation>Color:</translation>
    </message>
</context>
<context>
    <name>InfoPlist</name>
    <message>
        <source>App Name</source>
        <translation>Tandrel</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version %@ (%@)</translation>
    </message>
    <message>
        <source>Made In</source>
        <translation>Made in Europe</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Copyright © the Tandrel developers. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>QVInfoPlist</name>
    <message>
        <source>Internet offline</source>
        <translation>offline</translation>
    </message>
</context>
</TS>
