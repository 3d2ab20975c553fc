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
</TS>
