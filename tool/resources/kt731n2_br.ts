<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Atualização de firmware do KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Nenhum dispositivo detectado</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Feche todos os programas que usam este dispositivo (ex.: Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Verifique se o KT900 está conectado corretamente e atualize novamente.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Ainda com problemas?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Anomalia detectada no dispositivo.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Clique no link abaixo para consultar as instruções das perguntas frequentes.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Há uma nova versão disponível; recomendamos atualizar para a versão mais recente</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versão atual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versão da atualização:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informações da atualização:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Você já tem a versão da atualização</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versão atual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versão da atualização:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Sair</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>A versão atual é mais recente que a versão da atualização. Deseja voltar para a versão anterior?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versão atual:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Versão da atualização:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informações da atualização:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Confirmar atualização de firmware</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Esta atualização leva cerca de 2 minutos</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Não remova o dispositivo durante a atualização.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Não use nenhum aplicativo que ocupe o dispositivo, pois isso pode causar falha na atualização.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Atualizar agora</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Atualizando, não remova o dispositivo</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1 minutos restantes</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Falha na atualização</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Siga os links abaixo para resolver o problema:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Consulte nossas </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>perguntas frequentes</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> para solucionar problemas</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Entre em contato com nosso </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>suporte técnico</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> para obter assistência</translation>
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
        <translation>Desligue o sistema e ligue-o novamente para concluir a atualização.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Versão atual:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
