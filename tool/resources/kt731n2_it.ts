<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Aggiornamento firmware KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Nessun dispositivo rilevato</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Chiudi tutti i programmi che usano questo dispositivo (ad es. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Assicurati che il KT900 sia collegato correttamente, quindi aggiorna di nuovo.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Hai ancora problemi?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Rilevata un&apos;anomalia del dispositivo.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Fai clic sul link qui sotto per consultare le istruzioni nelle FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>È disponibile una versione più recente: ti consigliamo di aggiornare all&apos;ultima versione</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versione attuale:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versione aggiornamento:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informazioni sull&apos;aggiornamento:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continua</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Hai già la versione dell&apos;aggiornamento</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versione attuale:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versione aggiornamento:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Esci</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>La versione attuale è più recente di quella dell&apos;aggiornamento. Vuoi tornare alla versione precedente?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versione attuale:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versione aggiornamento:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informazioni sull&apos;aggiornamento:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continua</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Conferma aggiornamento firmware</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.L&apos;aggiornamento richiede circa 2 minuti</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Non scollegare il dispositivo durante l&apos;aggiornamento.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Non usare applicazioni che occupano il dispositivo, perché l&apos;aggiornamento potrebbe non riuscire.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Aggiorna ora</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Aggiornamento in corso, non scollegare il dispositivo</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1 minuti rimanenti</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Aggiornamento non riuscito</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Segui i link qui sotto per risolvere il problema:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Consulta le nostre </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> per la procedura di risoluzione dei problemi</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Rivolgiti al nostro </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>supporto tecnico</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> per ricevere assistenza</translation>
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
        <translation>Spegni il sistema e riaccendilo per completare l&apos;aggiornamento.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versione attuale:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
