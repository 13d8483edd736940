Distribución de los números sorteados
Sorteos
Suma media

Mínimo de aciertos
¿A partir de cuántos aciertos se debe avisar de una apuesta?
Coincidencia en el sorteo del 
 ¿Seguir buscando?
Coincidencia encontrada
Pares
en total
Tríos
N.º de boleto
Distribución de las sumas
Suma
Cuartetos
Detener el cálculo











Números atrasados (sorteos desde su última aparición)

Número de la suerte 
Introduzca su número de la suerte:
Número de la suerte fijado:






¿A partir de cuántos números iguales se debe avisar de un sorteo anterior?
Aciertos en sorteos anteriores:
Aciertos en el sorteo siguiente:
Aciertos dos sorteos después:
Aciertos tres sorteos después:
Números primos por sorteo en
de los números sorteados son primos
Números impares por sorteo en
de los números sorteados son impares
Números pares por sorteo en
de los números sorteados son pares
¿Desea realmente borrar todas las apuestas?
Borrar apuestas


Introducir número de boleto
Esperado para apuestas aleatorias
Las apuestas con tres o más aciertos (%1) están por encima del intervalo del 95 % de las apuestas aleatorias (%2 a %3).
Las apuestas con tres o más aciertos (%1) están dentro del intervalo del 95 % de las apuestas aleatorias (%2 a %3): ninguna ventaja sobre el azar.
Las apuestas con tres o más aciertos (%1) están por debajo del intervalo del 95 % de las apuestas aleatorias (%2 a %3).
Efecto de los filtros: parte de las 8.145.060 combinaciones y parte de los sorteos del periodo que rechaza una prueba
Periodo estadístico del %1 al %2, %3 sorteos, cada uno calculado como apuesta justo antes de su sorteo
Prueba	Combinaciones	Sorteos (rechazados/todos, intervalo del 95 %)	Valoración
sin ventaja: rechaza sorteos tan a menudo como combinaciones
ventaja: rechaza sorteos con menos frecuencia que combinaciones
desventaja: rechaza sorteos con más frecuencia que combinaciones
suma de los números de %1 a %2
ningún trío de números consecutivos
forzar un par de números consecutivos
al menos %1 números primos
al menos %1 números pares
al menos %1 números impares
como máximo %1 números del último sorteo
como máximo %1 números del penúltimo sorteo
como máximo %1 números del antepenúltimo sorteo
ningún sorteo con %1 aciertos en el periodo estadístico
ningún sorteo con %1 aciertos entre los últimos %2
evitar los números del 1 al 12
No hay ninguna prueba activada.
Las apuestas se han recalculado
Cambie los parámetros para calcular 12 apuestas
Comienza el cálculo de las apuestas
Apuesta %1:
Calculando los pares
Calculando los tríos
Calculando los cuartetos
Calculando la distribución de los números
Calculando los números atrasados
Calculando los números vecinos del último sorteo
Mín.:
Máx.:
Suma:
C
dom.
lun.
mar.
mié.
jue.
vie.
sáb.
¿N.º de boleto?
N.º boleto:
Apuestas de lotería Tessmars para el %1
Apuesta %1:
Archivo de apuestas (*.tlt)
Lista de valores (*.tlw)
Distribución de los números de las apuestas
Cargue primero los datos de los sorteos
Números para el cálculo
Elija los números para el cálculo
&Azar
%1 Parar
El número %1 entra en el cálculo con el peso %2
Números de la apuesta %1
Categoría %1 – probabilidad %2
Resultados de la configuración actual (sábado / otros sorteos):
%1 de 6
%1 de 6 + compl.
En %1 sorteos
Error al introducir el número aleatorio
¡%1 aún no está disponible!
Error: %1 %2
Cargando
%1 bytes recibidos
¡Sin garantía de que los números sean correctos!
Número
Suma de los números
Cantidad por sorteo
Par desde el número
Trío desde el número
Cuarteto desde el número
Frecuencia
Sorteos
Sorteos desde la última salida
Guardar el gráfico como PNG…
Guardar los valores como CSV…
Imagen PNG (*.png)
Archivo CSV (*.csv)
Guardar
Aciertos
Suma
No se recibió ningún sorteo. Se conserva el archivo de sorteos anterior.
El archivo de sorteos no contiene ningún sorteo. Cargue los sorteos antes del análisis.
El análisis necesita una fecha de inicio válida y un inicio válido del periodo estadístico.
El análisis necesita un periodo estadístico válido.
No se puede abrir el archivo de sorteos «%1»: %2
No se puede leer el archivo de sorteos «%1»: %2
No se puede escribir «%1»: %2
¿Borrar los datos de los sorteos?
¿Desea realmente borrar todos los datos de los sorteos y reconstruirlos desde Internet a partir del %1?
No se ha guardado nada.
La fecha del sorteo no es una fecha válida.
El número principal %1 es %2; debe estar entre 1 y 45.
El número complementario %1 es %2; debe estar entre 1 y 45.
El número principal %1 se ha introducido dos veces.
La cifra %1 del Super 66 es «%2», no una cifra del 0 al 9.
La apuesta %1 está bloqueada, pero su casilla %2 (%3) no contiene ningún número del 1 al 45. Rellene la apuesta o desbloquéela antes de calcular.
El periodo estadístico no tiene una fecha de inicio o de fin válida.
No hubo respuesta de %1 a tiempo (%2 s).
La respuesta de %1 es demasiado grande: %2.
La respuesta de %1 no llegó completa: %2.
La fecha del sorteo %1 no está entre el %2 y el %3.
%1: la respuesta contiene %2 bytes, más que los %3 que puede tener la respuesta de un día. No se ha guardado nada de ella.
%1: con estos sorteos el archivo de sorteos superaría %2, más de lo que lee el programa. No se ha guardado nada.
La reconstrucción se interrumpió (%1). Se conserva el archivo de sorteos anterior.
Los campos de fecha no admiten ninguna fecha anterior al %1.
Prueba	Combinaciones hoy	Combinaciones en los sorteos	Sorteos (rechazados/todos, intervalo del 95 %)	Valoración
dentro del intervalo del 95 % del azar: sin valoración
rechaza el %1 % de todas las combinaciones
Sus filtros dejan %1 de %2 combinaciones
Parte de todas las combinaciones que esta prueba rechaza ahora. Un clic muestra el efecto de los filtros en los sorteos pasados.
