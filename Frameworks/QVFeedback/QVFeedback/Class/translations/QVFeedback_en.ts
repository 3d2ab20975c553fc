<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>FBInterfaceString</name>
    <message><source>Feedback about</source><translation>Feedback about %1</translation></message>
    <message><source>Feedback text</source><translation>Tell us what you think of %1, report a problem or ask a question. We read every message.</translation></message>
    <message><source>Name</source><translation>Name</translation></message>
    <message><source>Email</source><translation>E-mail</translation></message>
    <message><source>Subject</source><translation>Subject</translation></message>
    <message><source>Type</source><translation>Type</translation></message>
    <message><source>Message</source><translation>Message</translation></message>
    <message><source>Send</source><translation>Send</translation></message>
    <message><source>Attachments</source><translation>Attachments</translation></message>
    <message><source>Done</source><translation>Done</translation></message>
    <message><source>Close</source><translation>Close</translation></message>
    <message><source>Add</source><translation>Add…</translation></message>
    <message><source>Remove</source><translation>Remove</translation></message>
    <message><source>Empty label</source><translation>No files attached</translation></message>
    <message><source>Attachment size limit</source><translation>Attachments up to 3 MB in all</translation></message>
    <message><source>Attention</source><translation>%1 attached: more than 3 MB. Remove some files.</translation></message>
    <message><source>Feedback was sent successfully</source><translation>Thank you! Your feedback was sent.</translation></message>
    <message><source>error text</source><translation>Your feedback could not be sent. Please try again later.</translation></message>
    <message><source>Name missing</source><translation>Please enter your name</translation></message>
    <message><source>Email invalid</source><translation>Please enter a valid e-mail address</translation></message>
    <message><source>Upload progress</source><translation>Upload progress</translation></message>
    <message><source>Close window</source><translation>Close</translation></message>
    <message><source>No Items</source><translation>No Items</translation></message>
</context>
<context>
    <name>FBRateString</name>
    <message><source>Quick Feedback</source><translation>Quick Feedback</translation></message>
    <message><source>Are you enjoying the app?</source><translation>Are you enjoying %1?</translation></message>
    <message><source>Yes, I am happy</source><translation>Yes, I am happy</translation></message>
    <message><source>No, I am confused</source><translation>No, I am confused</translation></message>
    <message><source>Rate</source><translation>Rate %1</translation></message>
    <message><source>If you enjoy using, would you mind taking a moment to rate it? It won’t take more than a minute. Thanks for your support!</source><translation>If you enjoy using %1, would you mind taking a moment to rate it? It won’t take more than a minute. Thanks for your support!</translation></message>
    <message><source>Rate It Now</source><translation>Rate It Now</translation></message>
    <message><source>No, Thanks</source><translation>No, Thanks</translation></message>
    <message><source>How can we improve the app?</source><translation>How can we improve %1?</translation></message>
    <message><source>Do you want to tell us how to improve the app and make you happy?</source><translation>Do you want to tell us how to improve %1 and make you happy?</translation></message>
    <message><source>Sure</source><translation>Sure</translation></message>
    <message><source>No</source><translation>No</translation></message>
</context>
</TS>
