<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>KT900 Firmware Update</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>No device detected</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Close all the programs that are using this device (e.g.Lensworks,  Streamory, OBS )</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Make sure KT900 is properly connected, and refresh again.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Still have problems</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Device abnormality detected.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Click the link below for the reference of FAQ instructions.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>There&apos;s a newer version, we recommend updating to the latest version</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update version:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update information:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>You already have the update version</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update version:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>Current version is newer than the update version, do you want to revert to the older version?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update version:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update information:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Confirm firmware update</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.This update takes about 2 minutes</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Do not remove device while updating.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Do not use any application that will occupy the device as it may cause update failure.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Begin Update</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Updating, do not remove the device</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1 minutes remaining</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Update Failed</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Please follow the links below to troubleshoot:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Refer to our </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> for troubleshooting steps</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Ask our </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>technical support</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> for assistance</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>Please power off your system, and then power on to complete the update.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
