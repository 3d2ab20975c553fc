<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QVInterfaceString</name>
    <message>
        <source>Pending</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Paired</translation>
    </message>
    <message>
        <source>Choose a device to pair</source>
        <translation>Choose a device to pair</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>The device is paired. Choose it in the list to see its details.</translation>
    </message>
    <message>
        <source>403</source>
        <translation>The passcode is not the one the device shows. Try again.</translation>
    </message>
    <message>
        <source>Add Pair for</source>
        <translation>Pair with %@</translation>
    </message>
    <message>
        <source>Please enter the passcode displayed on name to allow it to Preview Icons on your device</source>
        <translation>Enter the passcode shown on %@ to let it preview icons on the device.</translation>
    </message>
    <message>
        <source>No device found</source>
        <translation>No device found</translation>
    </message>
    <message>
        <source>Open Tandrel Touch on your iPhone or iPad on the same network</source>
        <translation>Open Tandrel Touch on an iPhone or iPad on the same network, and it shows up here.</translation>
    </message>
    <message>
        <source>Passcode digit</source>
        <translation>Passcode digit %@</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Model</translation>
    </message>
</context>
<context>
    <name>InfoPlist</name>
    <message>
        <source>App Name</source>
        <translation>Tandrel</translation>
    </message>
    <message>
        <source>Short Version</source>
        <translation>Version %@</translation>
    </message>
</context>
</TS>
